#include "pulseserver.h"

#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

namespace {
// Every wait here only limits a failure: on a loaded machine starting the
// server, pactl or the recorder takes seconds.
const int Patience = 30000;
} // namespace

PulseServer::PulseServer()
{
    m_previous = qgetenv("PULSE_SERVER");
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    m_folder = (runtime.isEmpty() ? QDir::tempPath() : runtime) + QStringLiteral("/zirko-pulse");
    QDir(m_folder).removeRecursively();
    QDir().mkpath(m_folder);
    const QString socket = m_folder + QStringLiteral("/native");
    // No configuration files: only the modules named here, no D-Bus, no
    // hardware, and it never exits on its own.
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.setStandardOutputFile(QProcess::nullDevice());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_folder);
    environment.insert(QStringLiteral("PULSE_STATE_PATH"), m_folder);
    m_server.setProcessEnvironment(environment);
    m_server.start(QStringLiteral("pulseaudio"),
                   {"-n", "--daemonize=no", "--exit-idle-time=-1", "--log-level=error", "--log-target=stderr",
                    "-L", QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(socket),
                    "-L", QStringLiteral("module-null-sink sink_name=%1").arg(sinkName())});
    if (!m_server.waitForStarted(Patience))
        return;
    qputenv("PULSE_SERVER", QByteArray("unix:") + QFile::encodeName(socket));
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < Patience && m_server.state() == QProcess::Running) {
        if (pactl({"list", "short", "sinks"}).contains(sinkName())) {
            m_valid = true;
            return;
        }
        QThread::msleep(100);
    }
}

PulseServer::~PulseServer()
{
    for (QProcess *process : {&m_watcher, &m_recorder, &m_server})
        TestSupport::stopProcess(*process);
    if (m_previous.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", m_previous);
    QDir(m_folder).removeRecursively();
}

QString PulseServer::pactl(const QStringList &arguments) const
{
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    if (!process.waitForFinished(Patience))
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QStringList PulseServer::sinkInputs() const
{
    return pactl({"list", "short", "sink-inputs"}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool PulseServer::startRecording()
{
    TestSupport::stopProcess(m_recorder);
    m_recorder.setStandardOutputFile(m_folder + QStringLiteral("/monitor.raw"));
    m_recorder.start(QStringLiteral("parec"), {"-d", sinkName() + QStringLiteral(".monitor"), "--format=s16le",
                                                "--rate=22050", "--channels=1", "--latency-msec=50"});
    if (!m_recorder.waitForStarted(Patience))
        return false;
    // The stream is up once the server lists it as a source output.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < Patience) {
        if (!pactl({"list", "short", "source-outputs"}).trimmed().isEmpty())
            return true;
        QThread::msleep(50);
    }
    return false;
}

double PulseServer::recordedPeak() const
{
    QFile file(m_folder + QStringLiteral("/monitor.raw"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray samples = file.readAll();
    if (samples.size() < 2)
        return -1;
    int peak = 0;
    for (int i = 0; i + 1 < samples.size(); i += 2) {
        const qint16 sample = qint16(quint8(samples[i]) | (quint8(samples[i + 1]) << 8));
        peak = qMax(peak, qAbs(int(sample)));
    }
    return peak / 32768.0;
}

double PulseServer::stopRecording(double expected)
{
    waitForSound(Patience, expected);
    TestSupport::stopProcess(m_recorder);
    // The recording only grows: read once it is whole.
    return recordedPeak();
}

bool PulseServer::waitForSound(int ms, double level) const
{
    QElapsedTimer timer;
    timer.start();
    while (recordedPeak() <= level) {
        if (timer.elapsed() > ms || m_recorder.state() != QProcess::Running)
            return false;
        QThread::msleep(50);
    }
    return true;
}

bool PulseServer::watchStreams()
{
    // A watcher of an earlier count would hand on its events late.
    TestSupport::stopProcess(m_watcher);
    m_events.clear();
    m_watcher.start(QStringLiteral("pactl"), {"subscribe"});
    if (!m_watcher.waitForStarted(Patience))
        return false;
    // Subscribed once the watcher reports another client coming.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < Patience && m_watcher.state() == QProcess::Running) {
        pactl({"list", "short", "sinks"});
        m_watcher.waitForReadyRead(200);
        m_events += m_watcher.readAllStandardOutput();
        if (m_events.contains("Event 'new' on client"))
            return true;
    }
    return false;
}

int PulseServer::streamsStarted()
{
    m_watcher.waitForReadyRead(0);
    m_events += m_watcher.readAllStandardOutput();
    return m_events.count("Event 'new' on sink-input");
}
