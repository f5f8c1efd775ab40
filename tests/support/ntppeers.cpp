#include "ntppeers.h"
#include "tracker/ctrackingtimes.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QUdpSocket>

void useSilentTimeServer()
{
    const QString address = QStringLiteral("127.0.0.2");
    TestSupport::storeSetting(QStringLiteral("ZirkoServerTemplates/NTPserverPath"), address);
    TestSupport::storeSetting(QStringLiteral("Zirko/ntpPort"), freeUdpPort(address));
    CTrackingTimes times = CTrackingTimes::current();
    times.ntpReplyWaitMs = 200;
    CTrackingTimes::set(times);
}

quint16 freeUdpPort(const QString &address)
{
    QUdpSocket socket;
    if (!socket.bind(QHostAddress(address), 0))
        return 0;
    return socket.localPort();
}

NtpResponder::NtpResponder()
{
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.setReadChannel(QProcess::StandardOutput);
}

NtpResponder::~NtpResponder()
{
    stop();
}

bool NtpResponder::start(const QString &kind, qint64 secondsSince1970, const QString &address)
{
    m_address = address;
    m_port = TestSupport::startPeerScript(m_process, QStringLiteral("ntp_responder.py"),
                                          {QStringLiteral("--addr"), address, QStringLiteral("--kind"), kind,
                                           QStringLiteral("--seconds"), QString::number(secondsSince1970)},
                                          &m_error);
    return m_port != 0;
}

void NtpResponder::stop()
{
    TestSupport::endPeerScript(m_process);
}

QList<QByteArray> NtpResponder::requests()
{
    m_process.waitForReadyRead(0);
    while (m_process.canReadLine()) {
        const QJsonObject line = QJsonDocument::fromJson(m_process.readLine()).object();
        if (line.contains(QStringLiteral("request")))
            m_requests << QByteArray::fromHex(line.value(QStringLiteral("request")).toString().toLatin1());
    }
    return m_requests;
}

ChronyServer::ChronyServer() = default;

ChronyServer::~ChronyServer()
{
    stop();
}

bool ChronyServer::start(const QString &address)
{
    const QString chronyd = QFile::exists(QStringLiteral("/usr/sbin/chronyd"))
                                ? QStringLiteral("/usr/sbin/chronyd")
                                : QStandardPaths::findExecutable(QStringLiteral("chronyd"));
    if (chronyd.isEmpty()) {
        m_error = QStringLiteral("chronyd is not installed");
        return false;
    }
    m_address = address;
    m_port = freeUdpPort(address);
    const QString dir = m_dir.path();
    // chronyd writes its drift file as its own user once it has dropped root.
    QFile::setPermissions(dir, QFileDevice::Permissions(0x7777));
    QFile config(dir + QStringLiteral("/chrony.conf"));
    if (!config.open(QIODevice::WriteOnly)) {
        m_error = config.errorString();
        return false;
    }
    config.write(QStringLiteral("port %1\n"
                                "bindaddress %2\n"
                                "allow all\n"
                                "local stratum 8\n"
                                "cmdport 0\n"
                                "pidfile %3/chronyd.pid\n"
                                "driftfile %3/chrony.drift\n")
                     .arg(m_port)
                     .arg(address, dir)
                     .toUtf8());
    config.close();
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // -x: never set the system clock; -d: foreground, log to the terminal.
    m_process.start(chronyd, {QStringLiteral("-x"), QStringLiteral("-d"), QStringLiteral("-f"), config.fileName()});
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("chronyd did not start");
        return false;
    }
    // Ready once it answers a client's request. Binding the port to see
    // whether it is taken held the port now and then just when chronyd
    // bound it, and chronyd went on without it.
    QUdpSocket probe;
    QByteArray request(48, '\0');
    request[0] = 0x1b; // version 3, client
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000) {
        if (m_process.state() == QProcess::NotRunning) {
            m_error = QStringLiteral("chronyd ended: ") + QString::fromUtf8(m_process.readAll());
            return false;
        }
        probe.writeDatagram(request, QHostAddress(address), m_port);
        if (probe.waitForReadyRead(200))
            return true;
    }
    m_error = QStringLiteral("chronyd did not answer: ") + QString::fromUtf8(m_process.readAll());
    return false;
}

void ChronyServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}
