#include "core/configv2.h"
#include "ffmpeg/cffmpeg.h"
#include "support/testsupport.h"
#include "testpaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <thread>

namespace {
const char *const RealLibraries[] = {"libavcodec.so",    "libavcodec.so.59", "libavdevice.so", "libavdevice.so.59",
                                     "libavformat.so",   "libavformat.so.59", "libavutil.so",  "libavutil.so.57",
                                     "libswscale.so",    "libswscale.so.6"};
const char *const SystemLibraryDir = "/usr/lib/x86_64-linux-gnu";
} // namespace

// The video-library loader on sets of stand-in libraries and on the
// machine's own FFmpeg. Each case runs a fresh loader in a child run of this
// program, with a folder of the case's libraries first on LD_LIBRARY_PATH.
// The machine's own libraries are shadowed there by empty files of their
// names (the dynamic loader stops at a file it cannot load), so a case sees
// only the libraries it names.
class tst_Loader : public QObject
{
    Q_OBJECT

public:
    // The child: loads, then prints the majors, whether all five count as
    // loaded, and what two lookups of av_free found.
    static int child(int argc, char **argv);

private slots:
    void loading_data();
    void loading();
    void machineLibraries_data();
    void machineLibraries();
    void concurrentLookups();

private:
    struct Run
    {
        QString out;
        QString err;
        QStringList markers;
        int exitCode = -1;
        // The loader's warnings of the run, one a line.
        QStringList warnings() const
        {
            QStringList found;
            for (const QString &line : err.split('\n')) {
                if (line.startsWith("warning CFFmpeg"))
                    found << line.mid(8);
            }
            return found;
        }
    };
    enum Shadow { NoShadow, ShadowAll, ShadowUnversioned };
    // Runs the child with a library folder built from "file:major" entries
    // (major 0: no version function); the machine's own names that the
    // entries do not give are blocked there, all or the unversioned ones.
    Run run(const QStringList &libraries, Shadow shadow, bool useFFmpeg);
};

int tst_Loader::child(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ConfigV2::set_path2files(QString::fromLocal8Bit(argv[2]));
    CFFMpeg *ffmpeg = CFFMpeg::instance();
    QTextStream out(stdout);
    out << "majors";
    for (int i = 0; i < CFFMpeg::LibraryCount; ++i)
        out << ' ' << ffmpeg->libraryVersion(i);
    out << " loaded=" << ffmpeg->isLoaded();
    const bool avFree = ffmpeg->get_av_free();
    out << " av_free=" << (avFree ? "set" : "null");
    out << "," << (ffmpeg->get_av_free() ? "set" : "null");
    out << " out-of-range=" << ffmpeg->libraryVersion(5) << ffmpeg->libraryVersion(-1) << "\n";
    // On the machine's FFmpeg, a round through the entry points the frames use.
    if (ffmpeg->isLoaded() && avFree) {
        AVFrame *frame = ffmpeg->allocFrame();
        AVPacket *packet = ffmpeg->allocPacket();
        out << "entry points " << (frame && packet && ffmpeg->get_sws_getContext() && ffmpeg->get_avformat_open_input()
                                       && ffmpeg->pictureSize(PIX_FMT_RGB24, 640, 480) == 640 * 480 * 3
                                       ? "ok"
                                       : "missing")
            << "\n";
        ffmpeg->freePacket(packet);
        ffmpeg->freeFrame(frame);
    }
    return 0;
}

tst_Loader::Run tst_Loader::run(const QStringList &libraries, Shadow shadow, bool useFFmpeg)
{
    Run result;
    QTemporaryDir folder;
    const QString libs = folder.filePath("lib");
    const QString config = folder.filePath("config");
    const QString markers = folder.filePath("markers");
    for (const QString &path : {libs, config, markers})
        QDir().mkpath(path);
    if (!useFFmpeg) {
        QFile settings(config + "/KVX.conf");
        settings.open(QIODevice::WriteOnly);
        settings.write("[Minicam]\nuseFFMPEG=false\n");
    }
    for (const QString &entry : libraries) {
        const QString file = entry.section(':', 0, 0);
        const int major = entry.section(':', 1, 1).toInt();
        const QString library = file.mid(3).section('.', 0, 0);
        const QString stub = major ? QStringLiteral("stub_%1_%2.so").arg(library).arg(major)
                                   : QStringLiteral("stub_bare.so");
        if (!QFile::link(TestPaths::programDir() + QStringLiteral("/stubs/") + stub, libs + '/' + file))
            qWarning() << "could not link" << file;
    }
    for (const char *name : RealLibraries) {
        QFile blocker(libs + '/' + QLatin1String(name));
        const bool unversioned = blocker.fileName().endsWith(".so");
        if (!blocker.exists() && (shadow == ShadowAll || (shadow == ShadowUnversioned && unversioned)))
            blocker.open(QIODevice::WriteOnly);
    }

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (shadow != NoShadow)
        environment.insert("LD_LIBRARY_PATH", libs);
    environment.insert("ZIRKO_STUB_MARKERS", markers);
    environment.insert("QT_MESSAGE_PATTERN", "%{type} %{message}");
    process.setProcessEnvironment(environment);
    process.start(QCoreApplication::applicationFilePath(), {"--loader-child", config});
    if (!process.waitForFinished(60000))
        return result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    result.markers = QDir(markers).entryList(QDir::Files, QDir::Name);
    return result;
}

void tst_Loader::loading_data()
{
    QTest::addColumn<QStringList>("libraries");
    QTest::addColumn<bool>("useFFmpeg");
    QTest::addColumn<QString>("majors");
    QTest::addColumn<QStringList>("logged");
    QTest::addColumn<QStringList>("notLogged");
    QTest::addColumn<QString>("warning");

    const QStringList old52{"libavcodec.so.52:52", "libavdevice.so.52:52", "libavformat.so.52:52",
                            "libavutil.so:52"};
    const QStringList unversioned53{"libavcodec.so:53", "libavdevice.so:53", "libavformat.so:53", "libavutil.so:53",
                                    "libswscale.so:53"};
    const QString versionsLine = "CFFmpeg: couldn't load the same versions";

    QTest::newRow("swscale only as libswscale.so.2")
        << (old52 + QStringList{"libswscale.so.2:2"}) << true << "52 52 52 52 2 loaded=1 av_free=null,null"
        << QStringList{"libswscale.so.52 failed", "libswscale.so.54 failed", "so_name= libswscale.so.2 major_ver= 2"}
        << QStringList{versionsLine} << QString();
    QTest::newRow("unversioned names only")
        << unversioned53 << true << "53 53 53 53 53 loaded=1"
        << QStringList{"libavcodec.so.52 failed", "libavcodec.so.59 failed", versionsLine,
                       "so_name= libavutil.so major_ver= 53"}
        << QStringList() << QString();
    // 53 opens libavcodec, fails at libavdevice and closes it again; the
    // unversioned names then find each library under its own major.
    QTest::newRow("53/54/53 side by side")
        << QStringList{"libavcodec.so.53:53", "libavdevice.so.54:54", "libavformat.so.53:53", "libavutil.so:53",
                       "libswscale.so.2:2"}
        << true << "53 54 53 53 2 loaded=1"
        << QStringList{"name=libavdevice.so.53 failed", versionsLine, "so_name= libavdevice.so major_ver= 54"}
        << QStringList() << QString();
    QTest::newRow("FFmpeg 5.1 names before unversioned ones")
        << (unversioned53
            + QStringList{"libavcodec.so.59:59", "libavdevice.so.59:59", "libavformat.so.59:59", "libavutil.so.57:57",
                          "libswscale.so.6:6"})
        << true << "59 59 59 57 6 loaded=1"
        << QStringList{"CFFmpeg: loaded majors avcodec 59, avdevice 59, avformat 59, avutil 57, swscale 6"}
        << QStringList{versionsLine} << QString();
    // In a pass for one major the set stands with major 0, which keeps the
    // camera off; among the unversioned names it undoes the set.
    QTest::newRow("no version function, versioned pass")
        << QStringList{"libavcodec.so.52:52", "libavdevice.so.52:0", "libavformat.so.52:52", "libavutil.so:52",
                       "libswscale.so.2:2"}
        << true << "52 0 52 52 2 loaded=0" << QStringList{"dlerror():"} << QStringList{versionsLine} << QString();
    QTest::newRow("no version function, unversioned pass")
        << QStringList{"libavcodec.so:53", "libavdevice.so:0", "libavformat.so:53", "libavutil.so:53",
                       "libswscale.so:53"}
        << true << "0 0 0 0 0 loaded=0 av_free=null,null" << QStringList() << QStringList{"loaded majors"}
        << "CFFmpeg: libavdevice.so has no avdevice_version, camera off";
    QTest::newRow("one library missing, unversioned pass")
        << QStringList{"libavcodec.so:53", "libavformat.so:53", "libavutil.so:53", "libswscale.so:53"} << true
        << "0 0 0 0 0 loaded=0" << QStringList() << QStringList{"loaded majors"}
        << "CFFmpeg: libavdevice.so not found, camera off";
    QTest::newRow("libavcodec major 60")
        << QStringList{"libavcodec.so:60", "libavdevice.so:53", "libavformat.so:53", "libavutil.so:53",
                       "libswscale.so:53"}
        << true << "0 0 0 0 0 loaded=0 av_free=null,null" << QStringList() << QStringList{"loaded majors"}
        << "CFFmpeg: libavcodec major 60 not supported, camera off";
    QTest::newRow("libavformat major 51")
        << QStringList{"libavcodec.so:53", "libavdevice.so:53", "libavformat.so:51", "libavutil.so:53",
                       "libswscale.so:53"}
        << true << "0 0 0 0 0 loaded=0" << QStringList() << QStringList{"loaded majors"}
        << "CFFmpeg: libavformat major 51 not supported, camera off";
    QTest::newRow("no libraries at all")
        << QStringList() << true << "0 0 0 0 0 loaded=0 av_free=null,null"
        << QStringList{versionsLine, "CFFmpeg: no video libraries found, camera off"} << QStringList() << QString();
    QTest::newRow("useFFMPEG off") << (old52 + QStringList{"libswscale.so.2:2"}) << false
                                   << "0 0 0 0 0 loaded=0 av_free=null,null out-of-range=00"
                                   << QStringList{"useFFMPEG is off"} << QStringList{"dlerror", "failed"}
                                   << QString();
}

void tst_Loader::loading()
{
    QFETCH(QStringList, libraries);
    QFETCH(bool, useFFmpeg);
    QFETCH(QString, majors);
    QFETCH(QStringList, logged);
    QFETCH(QStringList, notLogged);
    QFETCH(QString, warning);

    const Run result = run(libraries, ShadowAll, useFFmpeg);
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.out.startsWith("majors " + majors), qPrintable(result.out + result.err));
    for (const QString &text : logged)
        QVERIFY2(result.err.contains(text), qPrintable(text + "\n" + result.err));
    for (const QString &text : notLogged)
        QVERIFY2(!result.err.contains(text), qPrintable(text + "\n" + result.err));
    // One warning when a set is refused, none otherwise.
    QCOMPARE(result.warnings(), warning.isEmpty() ? QStringList() : QStringList{warning});
    // A getter asked twice for a symbol its library lacks looks twice; with
    // no library loaded it asks nothing.
    const bool anyLoaded = !majors.startsWith("0 0 0 0 0");
    QCOMPARE(result.err.count("CFFMpeg::get_av_free : dlerror():"), anyLoaded ? 2 : 0);
    // Stand-ins leave a mark when they are loaded, even for a moment.
    if (useFFmpeg && !libraries.isEmpty())
        QVERIFY(!result.markers.isEmpty());
    if (!useFFmpeg)
        QCOMPARE(result.markers, QStringList());
}

// Debian 12's FFmpeg: the runtime packages alone (no unversioned names) and
// with the -dev packages' unversioned names beside them.
void tst_Loader::machineLibraries_data()
{
    QTest::addColumn<bool>("runtimeOnly");
    QTest::newRow("runtime packages") << true;
    QTest::newRow("with the -dev packages") << false;
}

void tst_Loader::machineLibraries()
{
    QFETCH(bool, runtimeOnly);
    QVERIFY2(QFile::exists(QStringLiteral("%1/libavcodec.so.59").arg(SystemLibraryDir)), "libavcodec59 is needed");
    if (!runtimeOnly)
        QVERIFY2(QFile::exists(QStringLiteral("%1/libavcodec.so").arg(SystemLibraryDir)), "libavcodec-dev is needed");

    // The runtime packages alone: the unversioned names are shadowed.
    const Run result = run(QStringList(), runtimeOnly ? ShadowUnversioned : NoShadow, true);
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.out.startsWith("majors 59 59 59 57 6 loaded=1 av_free=set,set"), qPrintable(result.out + result.err));
    QVERIFY2(result.out.contains("entry points ok"), qPrintable(result.out));
    QCOMPARE(result.err.count("CFFmpeg: loaded majors avcodec 59, avdevice 59, avformat 59, avutil 57, swscale 6"), 1);
    QVERIFY(!result.err.contains("couldn't load the same versions"));
    QCOMPARE(result.warnings(), QStringList());
}

// Two threads asking for the same entry point before it was looked up get
// the same pointer.
void tst_Loader::concurrentLookups()
{
    CFFMpeg *ffmpeg = CFFMpeg::instance();
    QVERIFY(ffmpeg->isLoaded());
    std::atomic<int> ready{0};
    CFFMpeg::sws_scale_f seen[2] = {nullptr, nullptr};
    auto ask = [&](int i) {
        ++ready;
        while (ready.load() < 2) {
        }
        seen[i] = ffmpeg->get_sws_scale();
    };
    std::thread first(ask, 0);
    std::thread second(ask, 1);
    first.join();
    second.join();
    QVERIFY(seen[0]);
    QVERIFY(seen[0] == seen[1]);
    QVERIFY(ffmpeg->get_sws_scale() == seen[0]);
}

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--loader-child") == 0)
        return tst_Loader::child(argc, argv);
    QCoreApplication app(argc, argv);
    tst_Loader test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_loader.moc"
