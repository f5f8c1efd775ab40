#include "cvideoformat.h"

#include <cstring>

static_assert(sizeof(v4l2_fmtdesc) == 64, "the format description record");

CVideoFormat::CVideoFormat()
    : mValid(false)
{
    std::memset(&mRecord, 0, sizeof mRecord);
}

CVideoFormat::CVideoFormat(const v4l2_fmtdesc &record)
    : mValid(true)
{
    std::memcpy(&mRecord, &record, sizeof mRecord);
}

quint32 CVideoFormat::pixelFormat() const
{
    return mValid ? mRecord.pixelformat : 0;
}

QString CVideoFormat::description() const
{
    if (!mValid)
        return QString();
    // The driver's text need not end inside the field.
    const auto *text = reinterpret_cast<const char *>(mRecord.description);
    return QString::fromLocal8Bit(text, int(strnlen(text, sizeof mRecord.description)));
}

QDebug operator<<(QDebug debug, const CVideoFormat &format)
{
    QDebugStateSaver saver(debug);
    debug.nospace().noquote() << "CVideoFormat(" << format.description() << ",v4l2::pixelformat("
                              << format.pixelFormat() << "))";
    return debug;
}
