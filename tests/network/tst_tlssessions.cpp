#include <QtTest>

#include "core/configv2.h"
#include "network/cnetworkreply.h"
#include "network/csslsocket.h"
#include "network/cwww.h"
#include "support/testsupport.h"
#include "support/webapistandin.h"

// Client connections share one TLS configuration and resume the session of
// an earlier connection to the same server, but only one whose handshake
// raised no certificate problem.
class TlsSessionsTest : public QObject
{
    Q_OBJECT
    WebApiStandIn m_server;
    WebApiStandIn m_wrongName;

    // One GET through CWww until its answer or error; the number of times
    // the reply reported certificate problems.
    int get(const QUrl &url, bool ignoreProblems)
    {
        CWww www;
        CNetworkReply *reply = www.get(QNetworkRequest(url));
        int problems = 0;
        bool ended = false;
        connect(reply, &QNetworkReply::sslErrors, this, [&](const QList<QSslError> &) {
            ++problems;
            if (ignoreProblems)
                reply->ignoreSslErrors();
        });
        connect(reply, &QNetworkReply::finished, this, [&] { ended = true; });
        connect(reply, &QNetworkReply::errorOccurred, this, [&] { ended = true; });
        QDeadlineTimer deadline(15000);
        while (!ended && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        return problems;
    }

    // Whether the stand-in logged each of the last count requests as resumed.
    static QList<bool> resumed(const WebApiStandIn &server, int count)
    {
        const QList<QJsonObject> requests = server.requests();
        QList<bool> result;
        for (int i = qMax(0, requests.size() - count); i < requests.size(); ++i)
            result << requests.at(i).value("tls_resumed").toBool();
        return result;
    }

private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
        QVERIFY2(m_wrongName.start({QStringLiteral("wrong.example.com")}), qPrintable(m_wrongName.errorString()));
        m_server.trustCa();
        m_wrongName.trustCa();
        QVERIFY(m_server.setRules({QJsonObject{{"path", "/s"}, {"body", "ok"}}}));
        QVERIFY(m_wrongName.setRules({QJsonObject{{"path", "/s"}, {"body", "ok"}}}));
    }

    void init() { CSslSocket::clearClientSessions(); }

    void secondConnectionResumes()
    {
        const int before = m_server.requests().size();
        QCOMPARE(get(m_server.url("/s"), false), 0);
        QCOMPARE(get(m_server.url("/s"), false), 0);
        QCOMPARE(get(m_server.url("/s"), false), 0);
        QVERIFY(m_server.waitForRequests(before + 3));
        QCOMPARE(resumed(m_server, 3), (QList<bool>{false, true, true}));
    }

    // The session of a handshake whose problems were waved through would
    // skip the check next time: every connection is checked afresh.
    void ignoredProblemsLeaveNoSession()
    {
        const int before = m_wrongName.requests().size();
        QCOMPARE(get(m_wrongName.url("/s"), true), 1);
        QCOMPARE(get(m_wrongName.url("/s"), true), 1);
        QVERIFY(m_wrongName.waitForRequests(before + 2));
        QCOMPARE(resumed(m_wrongName, 2), (QList<bool>{false, false}));
    }

    void sessionsAreKeptPerServer()
    {
        const int before = m_server.requests().size();
        QCOMPARE(get(m_server.url("/s"), false), 0);
        // The same server under another name is another peer.
        QCOMPARE(get(m_server.url("/s", QStringLiteral("127.0.0.1")), false), 0);
        QVERIFY(m_server.waitForRequests(before + 2));
        QCOMPARE(resumed(m_server, 2), (QList<bool>{false, false}));
    }

    void newTrustSettingsDropSessions()
    {
        const int before = m_server.requests().size();
        QCOMPARE(get(m_server.url("/s"), false), 0);
        QSslConfiguration changed = QSslConfiguration::defaultConfiguration();
        changed.setPeerVerifyDepth(changed.peerVerifyDepth() + 1);
        QSslConfiguration::setDefaultConfiguration(changed);
        QCOMPARE(get(m_server.url("/s"), false), 0);
        QVERIFY(m_server.waitForRequests(before + 2));
        QCOMPARE(resumed(m_server, 2), (QList<bool>{false, false}));
    }

    void sharedConfiguration()
    {
        const QSslConfiguration first = CSslSocket::clientConfiguration();
        QCOMPARE(first.caCertificates(), QSslConfiguration::defaultConfiguration().caCertificates());
        QVERIFY(!first.testSslOption(QSsl::SslOptionDisableSessionPersistence));
        QVERIFY(CSslSocket::clientConfiguration() == first);

        // The toolkit's own default names no CA and lets the TLS library read
        // the system's roots when a handshake needs one: left so, the store
        // is not decoded. A list emptied on purpose would trust nothing: it
        // stands for the system's store, decoded once.
        const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
        QSslConfiguration::setDefaultConfiguration(QSslConfiguration());
        const QList<QSslCertificate> onDemand = CSslSocket::clientConfiguration().caCertificates();
        QSslConfiguration none = saved;
        none.setCaCertificates({});
        QSslConfiguration::setDefaultConfiguration(none);
        const QList<QSslCertificate> system = CSslSocket::clientConfiguration().caCertificates();
        QSslConfiguration::setDefaultConfiguration(saved);
        QCOMPARE(onDemand, QList<QSslCertificate>());
        QCOMPARE(system, QSslConfiguration::systemCaCertificates());
    }
};

QTEST_GUILESS_MAIN(TlsSessionsTest)
#include "tst_tlssessions.moc"
