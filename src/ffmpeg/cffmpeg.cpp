#include "cffmpeg.h"

#include <QDebug>

#include "core/trace.h"

namespace {
struct Known
{
    const char *name;
    int major;
    const char *versionFunction;
};

// Library order: avcodec, avdevice, avformat, avutil, swscale.
const Known Profile[CFFMpeg::LibraryCount] = {
    {"avcodec", 59, "avcodec_version"}, {"avdevice", 59, "avdevice_version"},
    {"avformat", 59, "avformat_version"}, {"avutil", 57, "avutil_version"},
    {"swscale", 6, "swscale_version"}};
} // namespace

CFFMpeg *CFFMpeg::instance()
{
    // Never deleted: the libraries stay loaded until the process ends.
    static CFFMpeg *s_instance = new CFFMpeg();
    return s_instance;
}

CFFMpeg::CFFMpeg()
    : m_versions(LibraryCount, 0)
{
    for (int i = 0; i < LibraryCount; ++i) {
        auto *library = new QLibrary(QString::fromLatin1(Profile[i].name), Profile[i].major);
        m_libraries << library;
        if (!library->load()) {
            qDebug() << Z_FUNC << ": at [1]" << library->errorString();
            continue;
        }
        using VersionFunction = unsigned (*)();
        auto version = reinterpret_cast<VersionFunction>(library->resolve(Profile[i].versionFunction));
        const int major = version ? int(version() >> 16) : 0;
        if (major != Profile[i].major) {
            // A release we know no layout of is never used.
            qWarning() << Z_FUNC << ": at [2]" << Profile[i].name << "major" << major << "is not known";
            library->unload();
            continue;
        }
        m_versions[i] = major;
    }
    qDebug() << Z_FUNC << ": at [3] versions" << m_versions;
}

CFFMpeg::~CFFMpeg()
{
    qDeleteAll(m_libraries);
}

int CFFMpeg::libraryVersion(int library) const
{
    return library >= 0 && library < LibraryCount ? m_versions.at(library) : 0;
}

bool CFFMpeg::isLoaded() const
{
    for (int version : m_versions) {
        if (version < 1)
            return false;
    }
    return true;
}
