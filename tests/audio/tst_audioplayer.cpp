// The notification sound through a PulseAudio server of the test's own: what
// reaches the server counts, not the player's state.
#include <QtTest>

#include "audio/audioplayer.h"
#include "core/configv2.h"
#include "notifications/cresourcemanager.h"
#include "support/pulseserver.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"
#include "testpaths.h"

#include <QApplication>

#include <algorithm>

using ZirkoMultimedia::AudioPlayer;

namespace {
const char AlreadyInitialized[] = "Player: media object already initialized";
// How long a sound may take to reach the server or to leave it: a sanitized
// player on a loaded machine takes a while to start each source.
const int SoundWait = 30000;

// How long the sound program may take to start and play, or to end: a whole
// sanitized program on a loaded machine. Only a failure waits it out.
const int ProgramWait = 120000;

// A sine tone long enough to be caught playing.
QString makeTone(const QString &name, int seconds)
{
    const QString file = QDir::homePath() + QLatin1Char('/') + name;
    QProcess sox;
    sox.start(QStringLiteral("sox"), {"-n", "-r", "22050", "-c", "1", "-b", "16", file, "synth",
                                      QString::number(seconds), "sine", "440"});
    sox.waitForFinished(10000);
    return QFile::exists(file) ? file : QString();
}

// The sound module of this build, which the test programs hand the player.
QString builtModule()
{
    return TestPaths::binaryDir() + QStringLiteral("/zirko-team-sound.so");
}

// A media object is in its player's tree while its sound lasts; a finished
// one deletes itself.
bool hasMediaObject(const AudioPlayer &player)
{
    const QList<QObject *> objects = player.findChildren<QObject *>();
    return std::any_of(objects.cbegin(), objects.cend(),
                       [](const QObject *object) { return object->inherits("Phonon::MediaObject"); });
}

// The sound program (sound_fixture.cpp) playing file; it ends when told.
class SoundProgram
{
public:
    SoundProgram(const QString &program, const QStringList &arguments)
    {
        m_process.start(program, arguments);
    }
    ~SoundProgram() { TestSupport::stopProcess(m_process); }
    bool started() { return m_process.waitForStarted(ProgramWait); }
    // Its loop has ended: nothing reaches the player any more.
    bool hold()
    {
        m_process.write("hold\n");
        return QTest::qWaitFor([&] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; },
                               ProgramWait)
            && m_process.readLine() == "held\n";
    }
    // Ends it and waits for its end: empty when it ended by itself with 0,
    // else what went wrong.
    QString end()
    {
        m_process.write("end\n");
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(ProgramWait))
            return QStringLiteral("still running %1 s after it was told to end").arg(ProgramWait / 1000);
        if (m_process.exitStatus() != QProcess::NormalExit || m_process.exitCode() != 0)
            return QStringLiteral("ended with %1: %2").arg(m_process.exitCode()).arg(errors());
        return QString();
    }
    QString errors() { return m_errors += QString::fromLocal8Bit(m_process.readAllStandardError()); }

private:
    QProcess m_process;
    QString m_errors;
};
} // namespace

class AudioPlayerTest : public QObject
{
    Q_OBJECT
    PulseServer *mServer = nullptr;

private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
        AudioPlayer::setModuleFile(builtModule());
    }
    // A case may end its server: the next one gets a new one.
    void init()
    {
        if (!mServer)
            mServer = new PulseServer;
        QVERIFY2(mServer->isValid(), "the test's own PulseAudio did not start");
    }
    void cleanupTestCase() { delete mServer; }

    // The installed sound is played into the server. Its loudness is checked
    // on the longer tones below: a quarter-second sound through the
    // toolkit's player onto the null sink sometimes arrives as silence.
    void playsTheInstalledSound()
    {
        CResourceManager::installSounds();
        const QString sound = CResourceManager::soundPath(QStringLiteral("IncomingMessage.wav"));
        QVERIFY(QFile::exists(sound));
        AudioPlayer player;
        player.play(sound);
        // Each condition is asked once a round: the player's stream can go
        // and come again, and a check that asks twice took that for a wait
        // too short.
        QVERIFY(QTest::qWaitFor([&] { return !mServer->sinkInputs().isEmpty(); }, SoundWait));
        QVERIFY(QTest::qWaitFor([&] { return !hasMediaObject(player); }, SoundWait));
        QVERIFY(QTest::qWaitFor([&] { return mServer->sinkInputs().isEmpty(); }, SoundWait));
    }

    void missingFileDoesNothing()
    {
        TraceCapture trace;
        // A stream of the sound before, still closing, is not this one's.
        const QStringList before = mServer->sinkInputs();
        AudioPlayer player;
        player.play(QDir::homePath() + QStringLiteral("/no such.wav"));
        QTest::qWait(500);
        for (const QString &stream : mServer->sinkInputs())
            QVERIFY2(before.contains(stream), qPrintable(stream));
        QVERIFY2(trace.lines().isEmpty(), qPrintable(trace.lines().join('\n')));
        QVERIFY(player.children().isEmpty());
    }

    // A second play while the first sound lasts switches the same media
    // object to the new file; after a sound has ended a new object is made.
    void secondPlayReusesThePlayingObject()
    {
        const QString first = makeTone(QStringLiteral("first.wav"), 3);
        const QString second = makeTone(QStringLiteral("second #2.wav"), 1);
        QVERIFY(!first.isEmpty() && !second.isEmpty());
        AudioPlayer player;
        TraceCapture trace([](const QString &line) { return line.startsWith("Player"); });
        player.play(first);
        QVERIFY(QTest::qWaitFor([&] { return !mServer->sinkInputs().isEmpty(); }, SoundWait));
        QTest::qWait(100);
        player.play(second);
        QCOMPARE(trace.lines(), QStringList{AlreadyInitialized});
        // The second, one-second file plays to its end, and the finished
        // media object deletes itself. The server's streams tell nothing
        // here: between the two files the stream can go and come again.
        QVERIFY(QTest::qWaitFor([&] { return !hasMediaObject(player); }, SoundWait));

        trace.clear();
        QVERIFY(mServer->startRecording());
        player.play(second);
        QVERIFY(QTest::qWaitFor([&] { return !mServer->sinkInputs().isEmpty(); }, SoundWait));
        QVERIFY(QTest::qWaitFor([&] { return !hasMediaObject(player); }, SoundWait));
        QVERIFY(mServer->stopRecording() > 0.05);
        QVERIFY2(trace.lines().isEmpty(), qPrintable(trace.lines().join('\n')));
    }

    // The shipped program loads the sound module beside it and nowhere
    // else: not one planted at the top of a tree above it that looks like a
    // build tree (a CMake cache beside it), not one of a build tree it does
    // not come from. A test program loads the module it is handed.
    void findsTheSoundModule_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("plays");
        QTest::newRow("handed the built module") << "handed" << true;
        QTest::newRow("module beside the program") << "beside" << true;
        QTest::newRow("module planted at the top of a tree above") << "planted" << false;
        QTest::newRow("in the build tree, nothing handed") << "build tree" << false;
        QTest::newRow("no module beside, outside the build tree") << "alone" << false;
    }
    void findsTheSoundModule()
    {
        QFETCH(QString, layout);
        QFETCH(bool, plays);
        const QString tone = makeTone(QStringLiteral("tone.wav"), 1);
        QVERIFY(!tone.isEmpty());
        QString program = TestPaths::programDir() + QStringLiteral("/sound_fixture");
        QStringList arguments{tone};
        if (layout == QLatin1String("handed"))
            arguments = QStringList{QStringLiteral("--module"), builtModule(), tone};
        // Every other layout but the build tree's: a folder of the test's
        // own, far from the build tree.
        const QString top = QDir::homePath() + QStringLiteral("/shipped-") + layout;
        if (layout == QLatin1String("beside") || layout == QLatin1String("alone")) {
            QVERIFY(QDir().mkpath(top));
            QVERIFY(QFile::copy(program, top + QStringLiteral("/sound_fixture")));
            program = top + QStringLiteral("/sound_fixture");
            if (layout == QLatin1String("beside"))
                QVERIFY(QFile::copy(builtModule(), top + QStringLiteral("/zirko-team-sound.so")));
        } else if (layout == QLatin1String("planted")) {
            // A working module, so that loading it would be heard.
            const QString folder = top + QStringLiteral("/tests/audio");
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::copy(program, folder + QStringLiteral("/sound_fixture")));
            program = folder + QStringLiteral("/sound_fixture");
            QFile cache(top + QStringLiteral("/CMakeCache.txt"));
            QVERIFY(cache.open(QIODevice::WriteOnly));
            cache.close();
            QVERIFY(QFile::copy(builtModule(), top + QStringLiteral("/zirko-team-sound.so")));
        }
        // What reaches the server: the tone itself, or no stream at all.
        if (plays)
            QVERIFY(mServer->startRecording());
        QVERIFY(mServer->watchStreams());
        SoundProgram sound(program, arguments);
        QVERIFY(sound.started());
        if (plays)
            QVERIFY2(mServer->waitForSound(ProgramWait), qPrintable(sound.errors()));
        QVERIFY(sound.hold());
        const QString ended = sound.end();
        QVERIFY2(ended.isEmpty(), qPrintable(ended));
        if (plays)
            mServer->stopRecording();
        const QString errors = sound.errors();
        if (plays) {
            QVERIFY2(!errors.contains(QLatin1String("Player error")), qPrintable(errors));
        } else {
            QCOMPARE(mServer->streamsStarted(), 0);
            // It looked beside itself only.
            const QString beside = QFileInfo(program).absolutePath() + QStringLiteral("/zirko-team-sound.so");
            QVERIFY2(errors.contains(beside), qPrintable(errors));
        }
    }

    // The program ends while a sound plays, its sound server gone just
    // before, too late for the player to hear of it (the session ends): the
    // sound stops and the program ends, the server not asked again.
    void endsWhenTheServerWentDuringASound()
    {
        const QString tone = makeTone(QStringLiteral("long.wav"), 30);
        QVERIFY(!tone.isEmpty());
        QVERIFY(mServer->startRecording());
        SoundProgram sound(TestPaths::programDir() + QStringLiteral("/sound_fixture"),
                           {QStringLiteral("--module"), builtModule(), tone});
        QVERIFY(sound.started());
        QVERIFY2(mServer->waitForSound(ProgramWait), qPrintable(sound.errors()));
        QVERIFY(sound.hold());
        delete mServer;
        mServer = nullptr;
        const QString ended = sound.end();
        QVERIFY2(ended.isEmpty(), qPrintable(ended));
    }
};

QTEST_MAIN(AudioPlayerTest)
#include "tst_audioplayer.moc"
