#include "xmpppeers.h"

#include "support/testsupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QThread>

#include <unistd.h>
#include "testpaths.h"

namespace {
const QString Python = QStringLiteral("/usr/bin/python3");

bool writeFile(const QString &name, const QByteArray &data)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

QByteArray readFile(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void addCa(const QString &file)
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificates(QSslCertificate::fromPath(file));
    QSslConfiguration::setDefaultConfiguration(config);
}

bool listens(quint16 port)
{
    QTcpSocket probe;
    probe.connectToHost(QStringLiteral("127.0.0.1"), port);
    const bool up = probe.waitForConnected(200);
    probe.abort();
    return up;
}

void stopProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.closeWriteChannel();
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

// A line of standard output, waiting up to timeoutMs.
QByteArray readLine(QProcess &process, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!process.canReadLine() && !deadline.hasExpired()) {
        if (!process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
    }
    return process.canReadLine() ? process.readLine().trimmed() : QByteArray();
}
} // namespace

// ---------------------------------------------------------------- prosody

ProsodyServer::ProsodyServer()
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(m_dir.filePath(QStringLiteral("stdout.log")));
}

ProsodyServer::~ProsodyServer()
{
    stop();
}

QString ProsodyServer::configFile() const
{
    return m_dir.filePath(QStringLiteral("prosody.cfg.lua"));
}

bool ProsodyServer::start()
{
    stop();
    if (m_certificates.rootPem.isEmpty()) {
        QDir().mkpath(m_dir.filePath(QStringLiteral("certs")));
        m_certificates = TestSupport::makeCertificateChain(m_dir.filePath(QStringLiteral("certs")));
        if (!m_certificates.isValid()) {
            m_error = m_certificates.error;
            return false;
        }
        const QByteArray chain = readFile(m_certificates.leafPem) + readFile(m_certificates.intermediatePem);
        if (!writeFile(m_dir.filePath(QStringLiteral("certs/localhost.crt")), chain)
            || !QFile::copy(m_certificates.leafKey, m_dir.filePath(QStringLiteral("certs/localhost.key")))) {
            m_error = QStringLiteral("cannot write the certificate files");
            return false;
        }
        QDir().mkpath(m_dir.filePath(QStringLiteral("data")));
    }
    if (m_port == 0)
        m_port = TestSupport::freePort();
    const QByteArray dir = QFile::encodeName(m_dir.path());
    QStringList modules{"roster", "saslauth", "tls", "disco", "carbons", "ping", "legacyauth", "posix", "groups"};
    for (const QString &module : qAsConst(m_without))
        modules.removeAll(module);
    const QByteArray groups = m_groups.isEmpty()
        ? QByteArray()
        : "groups_file = \"" + QFile::encodeName(m_groups) + "\"\n";
    const QByteArray config =
        "daemonize = false\n"
        // Tests run as root here; prosody refuses that unless told.
        + QByteArray(::getuid() == 0 ? "run_as_root = true\n" : "")
        + "pidfile = \"" + dir + "/prosody.pid\"\n"
        "data_path = \"" + dir + "/data\"\n"
        "certificates = \"" + dir + "/certs\"\n"
        "interfaces = { \"127.0.0.1\", \"::1\" }\n"
        "c2s_ports = { " + QByteArray::number(m_port) + " }\n"
        "s2s_ports = { }\ncomponent_ports = { }\nhttp_ports = { }\nhttps_ports = { }\n"
        "c2s_require_encryption = true\n"
        "authentication = \"internal_hashed\"\n"
        "log = { debug = \"" + dir + "/prosody.log\" }\n"
        "modules_enabled = { \"" + modules.join(QStringLiteral("\", \"")).toUtf8() + "\" }\n"
        "modules_disabled = { \"s2s\" }\n"
        + groups +
        "VirtualHost \"localhost\"\n"
        "  ssl = { key = \"" + dir + "/certs/localhost.key\"; certificate = \"" + dir + "/certs/localhost.crt\" }\n";
    if (!writeFile(configFile(), config)) {
        m_error = QStringLiteral("cannot write the configuration");
        return false;
    }
    m_process.start(QStringLiteral("prosody"), {QStringLiteral("-F"), QStringLiteral("--config"), configFile()});
    if (!m_process.waitForStarted(5000)) {
        m_error = QStringLiteral("cannot start prosody: %1").arg(m_process.errorString());
        return false;
    }
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (m_process.state() == QProcess::NotRunning) {
            m_error = QStringLiteral("prosody ended at start: %1").arg(QString::fromUtf8(readFile(m_dir.filePath(QStringLiteral("stdout.log")))));
            return false;
        }
        if (listens(m_port))
            return true;
        m_process.waitForFinished(100);
    }
    m_error = QStringLiteral("prosody does not listen on %1").arg(m_port);
    return false;
}

void ProsodyServer::stop()
{
    stopProcess(m_process);
}

bool ProsodyServer::addUser(const QString &user, const QString &password)
{
    QProcess ctl;
    ctl.setProcessChannelMode(QProcess::MergedChannels);
    ctl.start(QStringLiteral("prosodyctl"),
              {QStringLiteral("--config"), configFile(), QStringLiteral("register"), user, domain(), password});
    if (!ctl.waitForFinished(30000) || ctl.exitCode() != 0) {
        m_error = QStringLiteral("prosodyctl register %1: %2").arg(user, QString::fromUtf8(ctl.readAll()));
        return false;
    }
    return true;
}

QString ProsodyServer::log() const
{
    return QString::fromUtf8(readFile(m_dir.filePath(QStringLiteral("prosody.log"))));
}

QSslCertificate ProsodyServer::certificate() const
{
    return QSslCertificate::fromPath(m_certificates.leafPem).value(0);
}

void ProsodyServer::trustCa() const
{
    addCa(m_certificates.rootPem);
}

// ---------------------------------------------------------- scripted peer

ScriptedXmppPeer::ScriptedXmppPeer()
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

ScriptedXmppPeer::~ScriptedXmppPeer()
{
    stop();
}

bool ScriptedXmppPeer::start(const QJsonArray &steps)
{
    stop();
    if (m_certificates.rootPem.isEmpty()) {
        m_certificates = TestSupport::makeCertificateChain(m_dir.path());
        if (!m_certificates.isValid()) {
            m_error = m_certificates.error;
            return false;
        }
        const QByteArray chain = readFile(m_certificates.leafPem) + readFile(m_certificates.intermediatePem);
        writeFile(m_dir.filePath(QStringLiteral("chain.pem")), chain);
    }
    QFile::remove(m_dir.filePath(QStringLiteral("peer.log")));
    writeFile(m_dir.filePath(QStringLiteral("script.json")), QJsonDocument(steps).toJson());
    m_process.start(Python, {TestPaths::supportDir() + QStringLiteral("/xmpp_scripted_peer.py"),
                             QStringLiteral("--script"), m_dir.filePath(QStringLiteral("script.json")),
                             QStringLiteral("--log"), m_dir.filePath(QStringLiteral("peer.log")),
                             QStringLiteral("--cert"), m_dir.filePath(QStringLiteral("chain.pem")),
                             QStringLiteral("--key"), m_certificates.leafKey});
    if (!m_process.waitForStarted(5000)) {
        m_error = QStringLiteral("cannot start the peer: %1").arg(m_process.errorString());
        return false;
    }
    m_port = quint16(QJsonDocument::fromJson(readLine(m_process, 10000)).object().value(QStringLiteral("port")).toInt());
    if (m_port == 0) {
        m_error = QStringLiteral("the peer did not report its port");
        return false;
    }
    return true;
}

void ScriptedXmppPeer::stop()
{
    stopProcess(m_process);
}

QSslCertificate ScriptedXmppPeer::certificate() const
{
    return QSslCertificate::fromPath(m_certificates.leafPem).value(0);
}

void ScriptedXmppPeer::trustCa() const
{
    addCa(m_certificates.rootPem);
}

QList<QJsonObject> ScriptedXmppPeer::events() const
{
    QList<QJsonObject> events;
    for (const QByteArray &line : readFile(m_dir.filePath(QStringLiteral("peer.log"))).split('\n')) {
        if (!line.trimmed().isEmpty())
            events << QJsonDocument::fromJson(line).object();
    }
    return events;
}

int ScriptedXmppPeer::count(const QString &event) const
{
    int n = 0;
    for (const QJsonObject &e : events())
        n += e.value(QStringLiteral("event")).toString() == event;
    return n;
}

bool ScriptedXmppPeer::waitFor(const QString &event, int count, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    while (this->count(event) < count) {
        if (deadline.hasExpired())
            return false;
        // The client under test may live in this thread.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

QString ScriptedXmppPeer::received() const
{
    QString text;
    for (const QJsonObject &e : events()) {
        if (e.value(QStringLiteral("event")).toString() == QLatin1String("recv"))
            text += e.value(QStringLiteral("data")).toString();
    }
    return text;
}

QString ScriptedXmppPeer::header()
{
    return QStringLiteral("<?xml version='1.0'?><stream:stream xmlns='jabber:client' "
                          "xmlns:stream='http://etherx.jabber.org/streams' id='s1' from='localhost' version='1.0'>");
}

QJsonObject ScriptedXmppPeer::expect(const QString &pattern)
{
    return QJsonObject{{QStringLiteral("expect"), pattern}};
}

QJsonObject ScriptedXmppPeer::send(const QString &text)
{
    return QJsonObject{{QStringLiteral("send"), text}};
}

QJsonArray ScriptedXmppPeer::handshake(const QString &rosterItems)
{
    const QString id = QStringLiteral("id=[\"'](?P<id>[^\"']+)");
    return QJsonArray{
        expect(QStringLiteral("<stream:stream")),
        send(header() + QStringLiteral("<stream:features><starttls xmlns='urn:ietf:params:xml:ns:xmpp-tls'>"
                                       "<required/></starttls></stream:features>")),
        expect(QStringLiteral("<starttls")),
        send(QStringLiteral("<proceed xmlns='urn:ietf:params:xml:ns:xmpp-tls'/>")),
        QJsonObject{{QStringLiteral("starttls"), true}},
        expect(QStringLiteral("<stream:stream")),
        send(header() + QStringLiteral("<stream:features><auth xmlns='http://jabber.org/features/iq-auth'/>"
                                       "</stream:features>")),
        expect(QStringLiteral("<iq type=\"get\" ") + id + QStringLiteral(".*?</iq>")),
        send(QStringLiteral("<iq type='result' id='${id}'><query xmlns='jabber:iq:auth'><username/><password/>"
                            "<resource/></query></iq>")),
        expect(QStringLiteral("<iq type=\"set\" ") + id + QStringLiteral(".*?</iq>")),
        send(QStringLiteral("<iq type='result' from='localhost' id='${id}'/>")),
        expect(QStringLiteral("<iq type=\"get\" ") + id + QStringLiteral(".*?disco#info.*?/>")),
        send(QStringLiteral("<iq type='result' from='localhost' id='${id}'><query "
                            "xmlns='http://jabber.org/protocol/disco#info'><feature var='urn:xmpp:ping'/></query></iq>")),
        expect(QStringLiteral("<iq type=\"get\" ") + id + QStringLiteral(".*?jabber:iq:roster.*?/>")),
        send(QStringLiteral("<iq type='result' id='${id}'><query xmlns='jabber:iq:roster'>") + rosterItems
             + QStringLiteral("</query></iq>")),
        expect(QStringLiteral("<presence")),
    };
}

QJsonArray ScriptedXmppPeer::endingEveryStream(const QString &way, int holdMs)
{
    QJsonArray steps = handshake();
    if (way == QLatin1String("close")) {
        // Up to the client's stream header after STARTTLS.
        while (steps.size() > 6)
            steps.removeLast();
        steps.append(send(header() + QStringLiteral("</stream:stream>")));
        return steps;
    }
    if (holdMs > 0)
        steps.append(QJsonObject{{QStringLiteral("sleep"), holdMs}});
    if (way == QLatin1String("big")) {
        steps.append(QJsonObject{{QStringLiteral("big"),
                                  QJsonObject{{QStringLiteral("prefix"), QStringLiteral("<message><body>")},
                                              {QStringLiteral("repeat"), QStringLiteral("x")},
                                              {QStringLiteral("count"), 2 * 1024 * 1024},
                                              {QStringLiteral("suffix"), QStringLiteral("</body></message>")}}}});
    } else if (way == QLatin1String("deep")) {
        steps.append(QJsonObject{{QStringLiteral("big"),
                                  QJsonObject{{QStringLiteral("prefix"), QStringLiteral("<message>")},
                                              {QStringLiteral("repeat"), QStringLiteral("<a>")},
                                              {QStringLiteral("count"), 100}}}});
    } else if (way == QLatin1String("dtd")) {
        steps.append(send(QStringLiteral("<!DOCTYPE x [<!ENTITY a 'aaaa'>]>")));
    }
    return steps;
}

QJsonArray ScriptedXmppPeer::refusedLogin(const QString &error)
{
    // The handshake up to the client's log-in request, then the refusal.
    QJsonArray steps = handshake();
    while (steps.size() > 10)
        steps.removeLast();
    steps.append(send(QStringLiteral("<iq type='error' id='${id}'>") + error + QStringLiteral("</iq>")));
    return steps;
}

// ---------------------------------------------------------------- contact

XmppContact::XmppContact()
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

XmppContact::~XmppContact()
{
    stop();
}

bool XmppContact::start(const QString &jid, const QString &password, quint16 port)
{
    m_process.start(Python, {TestPaths::supportDir() + QStringLiteral("/xmpp_contact.py"), QStringLiteral("--jid"), jid,
                             QStringLiteral("--password"), password, QStringLiteral("--port"),
                             QString::number(port)});
    if (!m_process.waitForStarted(5000)) {
        m_error = QStringLiteral("cannot start the contact: %1").arg(m_process.errorString());
        return false;
    }
    QDeadlineTimer deadline(30000);
    while (!m_ready && !deadline.hasExpired() && m_process.state() == QProcess::Running)
        readEvents(200);
    if (!m_ready)
        m_error = QStringLiteral("%1 did not sign in").arg(jid);
    return m_ready;
}

void XmppContact::stop()
{
    stopProcess(m_process);
}

bool XmppContact::sendMessage(const QString &to, const QString &body)
{
    return command({{QStringLiteral("cmd"), QStringLiteral("message")}, {QStringLiteral("to"), to},
                    {QStringLiteral("body"), body}});
}

bool XmppContact::sendMessages(const QString &to, const QStringList &bodies)
{
    return command({{QStringLiteral("cmd"), QStringLiteral("messages")}, {QStringLiteral("to"), to},
                    {QStringLiteral("bodies"), QJsonArray::fromStringList(bodies)}});
}

bool XmppContact::sendRaw(const QString &xml)
{
    return command({{QStringLiteral("cmd"), QStringLiteral("raw")}, {QStringLiteral("xml"), xml}});
}

bool XmppContact::sendChatState(const QString &to, const QString &state)
{
    return sendRaw(QStringLiteral("<message to='%1' type='chat'><%2 xmlns='http://jabber.org/protocol/chatstates'/>"
                                  "</message>")
                       .arg(to.toHtmlEscaped(), state));
}

bool XmppContact::sendDelayed(const QString &to, const QString &body, const QDateTime &stamp)
{
    return sendRaw(QStringLiteral("<message to='%1' type='chat'><body>%2</body>"
                                  "<delay xmlns='urn:xmpp:delay' stamp='%3'/></message>")
                       .arg(to.toHtmlEscaped(), body.toHtmlEscaped(), stamp.toUTC().toString(Qt::ISODate)));
}

bool XmppContact::sendPresence(const QString &show)
{
    return command({{QStringLiteral("cmd"), QStringLiteral("presence")}, {QStringLiteral("show"), show}});
}

QList<QJsonObject> XmppContact::messages()
{
    readEvents(0);
    return m_messages;
}

QList<QJsonObject> XmppContact::allMessages()
{
    readEvents(0);
    return m_allMessages;
}

QList<QJsonObject> XmppContact::presences()
{
    readEvents(0);
    return m_presences;
}

bool XmppContact::command(const QJsonObject &command)
{
    if (m_process.state() != QProcess::Running) {
        m_error = QStringLiteral("the contact is not running");
        return false;
    }
    m_process.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
    return m_process.waitForBytesWritten(5000);
}

void XmppContact::readEvents(int timeoutMs)
{
    if (!m_process.canReadLine() && timeoutMs > 0)
        m_process.waitForReadyRead(timeoutMs);
    while (m_process.canReadLine()) {
        const QJsonObject event = QJsonDocument::fromJson(m_process.readLine()).object();
        const QString kind = event.value(QStringLiteral("event")).toString();
        if (kind == QLatin1String("ready"))
            m_ready = true;
        else if (kind == QLatin1String("message")) {
            m_allMessages << event;
            if (!event.value(QStringLiteral("body")).toString().isEmpty())
                m_messages << event;
        }
        else if (kind == QLatin1String("presence"))
            m_presences << event;
    }
}
