// The notification sound through a PulseAudio server of the test's own: what
// reaches the server counts, not the player's state.
#include <QtTest>

#include "audio/audioplayer.h"
#include "core/configv2.h"
#include "notifications/cresourcemanager.h"
#include "support/pulseserver.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"

#include <QApplication>

using ZirkoMultimedia::AudioPlayer;

namespace {
const char AlreadyInitialized[] = "Player: media object already initialized";
// How long a sound may take to reach the server or to leave it: a sanitized
// player on a loaded machine takes a while to start each source.
const int SoundWait = 30000;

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
} // namespace

class AudioPlayerTest : public QObject
{
    Q_OBJECT
    PulseServer *mServer = nullptr;

private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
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
        // The second, one-second file plays to its end.
        QVERIFY(QTest::qWaitFor([&] { return mServer->sinkInputs().isEmpty(); }, SoundWait));
        QTest::qWait(300); // the finished media object deletes itself

        trace.clear();
        QVERIFY(mServer->startRecording());
        player.play(second);
        QVERIFY(QTest::qWaitFor([&] { return !mServer->sinkInputs().isEmpty(); }, SoundWait));
        QVERIFY(QTest::qWaitFor([&] { return mServer->sinkInputs().isEmpty(); }, SoundWait));
        QTest::qWait(200);
        QVERIFY(mServer->stopRecording() > 0.05);
        QVERIFY2(trace.lines().isEmpty(), qPrintable(trace.lines().join('\n')));
    }
};

QTEST_MAIN(AudioPlayerTest)
#include "tst_audioplayer.moc"
