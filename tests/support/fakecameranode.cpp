#include "fakecameranode.h"
#include "testsupport.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "testpaths.h"

namespace {
// Each descriptor of the camera stands on a descriptor of this device
// (support/fakecamera.c).
const char *const BackingDevice = "/dev/full";
} // namespace

FakeCameraNode::FakeCameraNode(Kind kind, const QSize &size, int rate)
    : m_kind(kind)
    , m_size(size)
    , m_rate(rate)
{
    if (kind == RegularFile) {
        QFile node(m_control.filePath(QStringLiteral("node")));
        if (node.open(QIODevice::WriteOnly))
            node.write("not a camera\n");
    }
}

void FakeCameraNode::apply(QProcess &process) const
{
    QProcessEnvironment environment = process.processEnvironment();
    if (environment.isEmpty())
        environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("ZIRKO_TEST_CAMERA"));
    static const char *const kinds[] = {"camera", "einval", "null", "file"};
    environment.insert(QStringLiteral("FAKECAM_KIND"), QLatin1String(kinds[m_kind]));
    environment.insert(QStringLiteral("FAKECAM_FILE"), m_control.filePath(QStringLiteral("node")));
    environment.insert(QStringLiteral("FAKECAM_SIZE"), QStringLiteral("%1x%2").arg(m_size.width()).arg(m_size.height()));
    environment.insert(QStringLiteral("FAKECAM_RATE"), QString::number(m_rate));
    environment.insert(QStringLiteral("FAKECAM_SHORT"), QString::number(m_cut));
    environment.insert(QStringLiteral("FAKECAM_CONTROL"), m_control.path());
    process.setProcessEnvironment(environment);
    TestSupport::preloadLibrary(process, TestPaths::fakeCamera());
}

void FakeCameraNode::setSwitch(const QString &name, bool on) const
{
    QFile file(m_control.filePath(name));
    if (on)
        file.open(QIODevice::WriteOnly);
    else
        file.remove();
}

QList<QColor> FakeCameraNode::bars()
{
    return {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255), QColor(255, 255, 255)};
}

int FakeCameraNode::captureThreads(qint64 pid)
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    int count = 0;
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks + QLatin1Char('/') + task + QStringLiteral("/comm"));
        count += name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "CFFmpegVideoCap";
    }
    return count;
}

int FakeCameraNode::cameraDescriptors(qint64 pid)
{
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    int count = 0;
    for (const QString &fd : QDir(fds).entryList(QDir::System | QDir::NoDotAndDotDot))
        count += QFileInfo(fds + QLatin1Char('/') + fd).symLinkTarget() == QLatin1String(BackingDevice);
    return count;
}
