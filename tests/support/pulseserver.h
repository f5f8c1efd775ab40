#ifndef PULSESERVER_H
#define PULSESERVER_H

#include <QProcess>
#include <QString>
#include <QStringList>

// A PulseAudio server of the test's own, in the runtime folder, with one
// null sink as its default output. While it exists PULSE_SERVER points at
// it, so whatever the test plays ends up in that sink, whose monitor can be
// recorded. State signals of a player prove nothing; this shows what
// actually reached a sound server.
class PulseServer
{
public:
    PulseServer();
    ~PulseServer();

    bool isValid() const { return m_valid; }
    QString sinkName() const { return QStringLiteral("zirko_test"); }
    // "pactl list short sink-inputs": one line per stream being played.
    QStringList sinkInputs() const;

    // Records the sink's monitor (16-bit mono raw) until stopRecording(),
    // which returns the largest amplitude recorded (0 to 1), or a negative
    // number when nothing was recorded. The recorder hands on what the server
    // sent in pieces, so stopRecording() first waits for the recording to
    // get louder than `expected` (for long only when it never does).
    bool startRecording();
    double stopRecording(double expected = 0.05);
    // While recording: waits up to ms for the recording to get louder than
    // level, a sound playing into the sink. A stream alone shows less: the
    // sound libraries open short probe streams before any sound.
    bool waitForSound(int ms, double level = 0.05) const;

    // Counts the playback streams that come up after watchStreams() (the
    // last call), from the server's own events: a short sound is caught even
    // when it has ended between two looks at sinkInputs().
    bool watchStreams();
    int streamsStarted();

private:
    double recordedPeak() const;
    QString pactl(const QStringList &arguments) const;

    QProcess m_server;
    QProcess m_recorder;
    QProcess m_watcher;
    QByteArray m_events;
    QString m_folder;
    QByteArray m_previous;
    bool m_valid = false;
};

#endif // PULSESERVER_H
