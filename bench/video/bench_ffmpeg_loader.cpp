// The first CFFMpeg::instance() of a process, with the settings store
// already open as in the program. Prints the milliseconds it took.
#include "core/configv2.h"
#include "core/csettingsv2ro.h"
#include "ffmpeg/cffmpeg.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1)
        ConfigV2::set_path2files(QString::fromLocal8Bit(argv[1]));
    {
        CSettingsV2RO settings;
        (void)settings.value(QStringLiteral("Zirko/server"));
    }
    QElapsedTimer clock;
    clock.start();
    CFFMpeg *ffmpeg = CFFMpeg::instance();
    const qint64 elapsed = clock.nsecsElapsed();
    QTextStream(stdout) << elapsed / 1e6 << " " << ffmpeg->libraryVersion(CFFMpeg::AvCodec) << "\n";
    return ffmpeg->isLoaded() ? 0 : 3;
}
