#include "webapistandin.h"

#include "core/csettingsv2rw.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QThread>
#include "testpaths.h"

WebApiStandIn::WebApiStandIn(QObject *parent)
    : QObject(parent)
{
    // Its diagnostics belong in the test's output; stdout carries its answers.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

WebApiStandIn::~WebApiStandIn()
{
    stop();
}

QStringList WebApiStandIn::defaultNames()
{
    return {QStringLiteral("localhost"), QStringLiteral("127.0.0.1")};
}

bool WebApiStandIn::start(const QStringList &certificateNames, bool plain, quint16 port)
{
    stop();
    QString python = QStringLiteral("/usr/bin/python3");
    if (!QFile::exists(python))
        python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    QStringList args{TestPaths::supportDir() + QStringLiteral("/webapi_standin.py"),
                     QStringLiteral("--dir"), m_dir.path(),
                     QStringLiteral("--names"), certificateNames.join(QLatin1Char(',')),
                     QStringLiteral("--port"), QString::number(port)};
    if (plain)
        args << QStringLiteral("--plain");
    if (m_sendCa)
        args << QStringLiteral("--send-ca");
    m_plain = plain;
    m_process.start(python, args);
    if (!m_process.waitForStarted(5000)) {
        m_error = QStringLiteral("cannot start %1: %2").arg(python, m_process.errorString());
        return false;
    }
    const QJsonObject ready = QJsonDocument::fromJson(readLine(20000)).object();
    m_port = quint16(ready.value(QStringLiteral("port")).toInt());
    m_caFile = ready.value(QStringLiteral("ca")).toString();
    m_logFile = ready.value(QStringLiteral("log")).toString();
    if (m_port == 0) {
        m_error = QStringLiteral("the stand-in did not report its port");
        stop();
        return false;
    }
    return true;
}

void WebApiStandIn::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();  // end of its control input stops it
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

bool WebApiStandIn::isRunning() const
{
    return m_process.state() == QProcess::Running;
}

QUrl WebApiStandIn::url(const QString &pathAndQuery, const QString &host) const
{
    // An IPv6 address goes in brackets.
    const QString authority = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return QUrl(QStringLiteral("%1://%2:%3%4")
                    .arg(m_plain ? QStringLiteral("http") : QStringLiteral("https"), authority)
                    .arg(m_port)
                    .arg(pathAndQuery));
}

QList<QSslCertificate> WebApiStandIn::caCertificates() const
{
    return QSslCertificate::fromPath(m_caFile);
}

QSslCertificate WebApiStandIn::certificate() const
{
    return QSslCertificate::fromPath(m_dir.path() + QStringLiteral("/server.pem")).value(0);
}

void WebApiStandIn::trustCa() const
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificates(caCertificates());
    QSslConfiguration::setDefaultConfiguration(config);
}

bool WebApiStandIn::setRules(const QJsonArray &rules)
{
    return command({{QStringLiteral("cmd"), QStringLiteral("script")}, {QStringLiteral("rules"), rules}});
}

bool WebApiStandIn::addRule(const QJsonObject &rule)
{
    return command({{QStringLiteral("cmd"), QStringLiteral("add")}, {QStringLiteral("rule"), rule}});
}

bool WebApiStandIn::clearRules()
{
    return command({{QStringLiteral("cmd"), QStringLiteral("reset")}});
}

bool WebApiStandIn::setAccounts(const QJsonArray &accounts)
{
    return command({{QStringLiteral("cmd"), QStringLiteral("accounts")}, {QStringLiteral("accounts"), accounts}});
}

QVariantMap WebApiStandIn::marketplaceSettings() const
{
    // A development server takes https on the port after the given one.
    return {{QStringLiteral("Zirko/server"), QStringLiteral("dev1")},
            {QStringLiteral("Zirko/devHost"), QStringLiteral("localhost")},
            {QStringLiteral("Zirko/port"), int(m_port) - 1}};
}

void WebApiStandIn::serveAsMarketplace() const
{
    CSettingsV2RW settings;
    const QVariantMap values = marketplaceSettings();
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        settings.setValue(it.key(), it.value());
}

bool WebApiStandIn::setTeamRoomsList(const QString &name)
{
    return command(QJsonObject{{QStringLiteral("cmd"), QStringLiteral("teamrooms")}, {QStringLiteral("list"), name}});
}

bool WebApiStandIn::setStrictFields(const QString &path, const QString &by, const QJsonObject &requests)
{
    QJsonObject command{{QStringLiteral("cmd"), QStringLiteral("strict")}, {QStringLiteral("path"), path}};
    if (!requests.isEmpty()) {
        command.insert(QStringLiteral("by"), by);
        command.insert(QStringLiteral("requests"), requests);
    }
    return this->command(command);
}

bool WebApiStandIn::setVersions(const QJsonObject &values)
{
    return command({{QStringLiteral("cmd"), QStringLiteral("versions")}, {QStringLiteral("values"), values}});
}

bool WebApiStandIn::setMaxSegment(int bytes)
{
    return command({{QStringLiteral("cmd"), QStringLiteral("mss")}, {QStringLiteral("bytes"), bytes}});
}

bool WebApiStandIn::releaseHeldBodies()
{
    return command({{QStringLiteral("cmd"), QStringLiteral("release")}});
}

QByteArray WebApiStandIn::filePart(const QJsonObject &request, const QString &field)
{
    const QJsonObject part = request.value(QStringLiteral("files")).toObject().value(field).toObject();
    if (part.isEmpty())
        return QByteArray();
    return body(request).mid(part.value(QStringLiteral("offset")).toInt(), part.value(QStringLiteral("size")).toInt());
}

QString WebApiStandIn::keptPart(const QJsonObject &request, const QString &field) const
{
    return QStringLiteral("%1/ticket-%2-%3.part")
        .arg(m_dir.path())
        .arg(request.value(QStringLiteral("table_seq")).toInt())
        .arg(field);
}

bool WebApiStandIn::command(const QJsonObject &command)
{
    if (!isRunning()) {
        m_error = QStringLiteral("the stand-in is not running");
        return false;
    }
    m_process.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
    const QJsonObject answer = QJsonDocument::fromJson(readLine(5000)).object();
    if (!answer.value(QStringLiteral("ok")).toBool()) {
        m_error = answer.value(QStringLiteral("error")).toString(QStringLiteral("no answer"));
        return false;
    }
    return true;
}

QByteArray WebApiStandIn::readLine(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!m_process.canReadLine() && !deadline.hasExpired()) {
        if (!m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
    }
    return m_process.readLine().trimmed();
}

QList<QJsonObject> WebApiStandIn::events() const
{
    QFile file(m_logFile);
    if (m_parsedLog != m_logFile || (file.exists() && file.size() < m_parsedBytes)) {
        m_parsedLog = m_logFile;
        m_parsedBytes = 0;
        m_parsedEvents.clear();
    }
    if (!file.open(QIODevice::ReadOnly) || !file.seek(m_parsedBytes))
        return m_parsedEvents;
    const QByteArray added = file.readAll();
    // A line is complete once its newline is there.
    const int end = added.lastIndexOf('\n') + 1;
    for (const QByteArray &line : added.left(end).split('\n')) {
        const QJsonObject event = QJsonDocument::fromJson(line).object();
        if (!event.isEmpty())
            m_parsedEvents << event;
    }
    m_parsedBytes += end;
    return m_parsedEvents;
}

QList<QJsonObject> WebApiStandIn::requests() const
{
    QList<QJsonObject> result;
    for (const QJsonObject &event : events()) {
        if (event.value(QStringLiteral("event")).toString() == QLatin1String("request"))
            result << event;
    }
    return result;
}

QList<QJsonObject> WebApiStandIn::requestsTo(const QString &path) const
{
    QList<QJsonObject> found;
    for (const QJsonObject &request : requests()) {
        if (request.value(QStringLiteral("path")).toString() == path)
            found << request;
    }
    return found;
}

QString WebApiStandIn::header(const QJsonObject &request, const QString &name)
{
    for (const QJsonValue &pair : request.value(QStringLiteral("headers")).toArray()) {
        if (pair.toArray().at(0).toString() == name)
            return pair.toArray().at(1).toString();
    }
    return QString();
}

bool WebApiStandIn::waitForRequests(int count, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    while (requests().size() < count) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

QByteArray WebApiStandIn::body(const QJsonObject &request)
{
    return QByteArray::fromBase64(request.value(QStringLiteral("body_b64")).toString().toLatin1());
}

QStringList WebApiStandIn::fieldOrder(const QJsonObject &request)
{
    QStringList names;
    for (const QJsonValue &name : request.value(QStringLiteral("field_order")).toArray())
        names << name.toString();
    return names;
}
