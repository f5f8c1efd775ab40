#ifndef WEBAPISTANDIN_H
#define WEBAPISTANDIN_H

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QSslCertificate>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariantMap>

// Runs the web-API stand-in (webapi_standin.py) for one test: HTTPS on a free
// port of 127.0.0.1 and the same port of ::1 (so that "localhost" reaches it
// whichever address it names) with a certificate from a CA made at start, answers
// scripted through rules (see the program's header for their keys), and the
// log of the requests it received.
//
//     WebApiStandIn server;
//     QVERIFY2(server.start(), qPrintable(server.errorString()));
//     server.trustCa();
//     server.setRules({QJsonObject{{"path", "/x"}, {"status", 404}}});
//     ... send to server.url("/x") ...
//     QVERIFY(server.waitForRequests(1));
//     QCOMPARE(server.requests().at(0).value("method").toString(), "GET");
class WebApiStandIn : public QObject
{
    Q_OBJECT
public:
    explicit WebApiStandIn(QObject *parent = nullptr);
    ~WebApiStandIn() override;

    // Starts the stand-in; its certificate names the given DNS names and IP
    // addresses. With plain true it serves HTTP without TLS. Port 0 takes a
    // free one.
    bool start(const QStringList &certificateNames = defaultNames(), bool plain = false,
               quint16 port = 0);
    void stop();
    bool isRunning() const;
    static QStringList defaultNames();
    // For the next start(): the handshake carries the CA certificate after
    // the server's own.
    void setSendCa(bool sendCa) { m_sendCa = sendCa; }
    // For the next start(): its diagnostics go to file instead of this
    // process's error output.
    void setErrorLog(const QString &file)
    {
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.setStandardErrorFile(file);
    }
    // The stand-in's own certificate.
    QSslCertificate certificate() const;

    quint16 port() const { return m_port; }
    // https://<host>:<port><pathAndQuery> (http:// for a plain stand-in).
    QUrl url(const QString &pathAndQuery = QStringLiteral("/"),
             const QString &host = QStringLiteral("localhost")) const;
    QString folder() const { return m_dir.path(); }
    QString caFile() const { return m_caFile; }
    QList<QSslCertificate> caCertificates() const;
    // The settings ("Zirko/server" and the development host and port) that
    // make every web-API path of the program reach this stand-in.
    QVariantMap marketplaceSettings() const;
    // Stores them in this process's settings.
    void serveAsMarketplace() const;
    // Makes every TLS socket created from now on in this process trust the
    // stand-in's CA, as a CA that the system knew would be.
    void trustCa() const;

    // Scripted answers; each returns false (with errorString()) when the
    // stand-in refused the command.
    bool setRules(const QJsonArray &rules);
    bool addRule(const QJsonObject &rule);
    bool clearRules();
    // Replaces the table of accounts that the sign-in paths know (see the
    // program's header); each account holds "user", "password", "login" and
    // what the log-in answer carries.
    bool setAccounts(const QJsonArray &accounts);
    // The team rooms list fixture (data/teamrooms/<name>.xml) that the list
    // path answers with.
    bool setTeamRoomsList(const QString &name);
    // Makes the stand-in refuse, as a strict server does, requests to path
    // whose fields are not exactly those listed for the value of their field
    // by (see the program's header): requests maps each value to
    // {"fields": [...], "optional": [...]}. An empty map ends the checks.
    bool setStrictFields(const QString &path, const QString &by, const QJsonObject &requests);
    // What /client/receiverPrefs answers besides "S_OK": the client versions
    // ("Linux_client", "Linux_client_minor", "Linux_client_beta").
    bool setVersions(const QJsonObject &values);
    // The largest TCP segment announced to connections accepted from now on
    // (0: the system's). Small segments keep a client's send buffers small:
    // a body held back ("hold_body_at") then stays mostly with the client.
    bool setMaxSegment(int bytes);
    // Reads on the request bodies held back by a "hold_body_at" rule.
    bool releaseHeldBodies();
    // A file part the ticket path kept, of the request with that
    // "table_seq" in the log.
    QString keptPart(const QJsonObject &request, const QString &field) const;

    // The request log: every line, or only the requests, in arrival order.
    QList<QJsonObject> events() const;
    QList<QJsonObject> requests() const;
    // The logged requests to one path, in arrival order.
    QList<QJsonObject> requestsTo(const QString &path) const;
    // Runs the event loop until the log holds at least count requests.
    bool waitForRequests(int count, int timeoutMs = 5000) const;
    // Decoded body of a logged request.
    static QByteArray body(const QJsonObject &request);
    // The names of the form fields and file parts of a logged request, in
    // the order of the body.
    static QStringList fieldOrder(const QJsonObject &request);
    // The first value of a header of a logged request, empty when absent.
    static QString header(const QJsonObject &request, const QString &name);
    // The bytes of one file part of a logged multipart request; empty when
    // the request has no such part.
    static QByteArray filePart(const QJsonObject &request, const QString &field);

    QString errorString() const { return m_error; }

private:
    bool command(const QJsonObject &command);
    QByteArray readLine(int timeoutMs);

    QProcess m_process;
    QTemporaryDir m_dir;
    quint16 m_port = 0;
    bool m_plain = false;
    bool m_sendCa = false;
    QString m_caFile;
    QString m_logFile;
    QString m_error;
    // The log is only ever appended to: what was parsed is kept, and a read
    // parses only the complete lines added since (tests poll it often, and
    // with snapshot bodies it grows to many megabytes).
    mutable QString m_parsedLog;
    mutable qint64 m_parsedBytes = 0;
    mutable QList<QJsonObject> m_parsedEvents;
};

#endif // WEBAPISTANDIN_H
