#include <QtTest>

#include <unistd.h>

#include "update/cautoupdaterthread.h"
#include "app/cmainwindow.h"
#include "core/configv2.h"
#include "network/cproxyconnectiongetter.h"
#include "support/credentialsprompter.h"
#include "support/proxysettings.h"
#include "support/scriptedproxy.h"
#include "support/ntppeers.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"

typedef ScriptedProxy SP;
typedef CredentialsPrompter CP;

namespace {

const QByteArray Challenge("HTTP/1.0 407 Proxy Authentication Required\r\n"
                           "Proxy-Authenticate: Basic realm=\"corp\"\r\n\r\n");
const QByteArray Established("HTTP/1.0 200 Connection established\r\n\r\n");

QByteArray authorization(const QString &user, const QString &password)
{
    return "Proxy-Authorization: Basic " + (user + QLatin1Char(':') + password).toLatin1().toBase64() + "\r\n";
}

} // namespace

// The main window's answer to a proxy tunnel that needs credentials: the
// credentials dialog, and the credentials remembered per realm.
class ProxyCredentialsPromptTest : public QObject
{
    Q_OBJECT
    QScopedPointer<CMainWindow> m_window;

    // One tunnel attempt through proxy, with the stored credentials given;
    // the proxy answers 407 first, then 200.
    int attempt(ScriptedProxy &proxy, const QString &user, const QString &password)
    {
        ProxySettings::https(proxy.port(), user, password).store();
        CProxyConnectionGetter getter;
        const int fd = getter.create_proxy_connection(CProxyConnectionGetter::HttpsProxy,
                                                      QUrl(QStringLiteral("https://localhost:443")), 5);
        if (fd >= 0)
            ::close(fd);
        return fd;
    }

private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
        // The window's time tracker would ask the marketplace for the time.
        useSilentTimeServer();
        // The window's update check would make connections of its own.
        CAutoUpdaterThread::setPeriod(CAutoUpdaterThread::Never);
    }
    void init() { m_window.reset(new CMainWindow); }
    void cleanup() { m_window.reset(); }

    void rememberedCredentials()
    {
        ScriptedProxy proxy;
        const QList<SP::Step> deny{SP::readHead(), SP::write(Challenge), SP::close()};
        const QList<SP::Step> pass{SP::readHead(), SP::write(Established), SP::silence()};
        proxy.setScripts({deny, pass, deny, pass, deny, pass, deny, pass});
        QVERIFY(proxy.start());
        CredentialsPrompter prompter({CP::accept(QStringLiteral("u1"), QStringLiteral("p1"), true),
                                      CP::accept(QStringLiteral("u2"), QStringLiteral("p2"), true)});

        // First prompt for the realm: nothing tried, remember unticked.
        QVERIFY(attempt(proxy, QString(), QString()) >= 0);
        QCOMPARE(prompter.count(), 1);
        QVERIFY(!prompter.seen().at(0).remember);
        QVERIFY(proxy.waitForFinished(2));
        QVERIFY(proxy.received(1).contains(authorization("u1", "p1")));

        // Other credentials refused: answered at once with the remembered ones.
        QVERIFY(attempt(proxy, QStringLiteral("other"), QStringLiteral("x")) >= 0);
        QCOMPARE(prompter.count(), 1);
        QVERIFY(proxy.waitForFinished(4));
        QVERIFY(proxy.received(3).contains(authorization("u1", "p1")));

        // The remembered ones refused: asked again, and the record replaced.
        QVERIFY(attempt(proxy, QStringLiteral("u1"), QStringLiteral("p1")) >= 0);
        QCOMPARE(prompter.count(), 2);
        QCOMPARE(prompter.seen().at(1).user, QStringLiteral("u1"));
        QCOMPARE(prompter.seen().at(1).password, QStringLiteral("p1"));
        QVERIFY(prompter.seen().at(1).remember);
        QVERIFY(proxy.waitForFinished(6));
        QVERIFY(proxy.received(5).contains(authorization("u2", "p2")));

        QVERIFY(attempt(proxy, QStringLiteral("zz"), QStringLiteral("zz")) >= 0);
        QCOMPARE(prompter.count(), 2);
        QVERIFY(proxy.waitForFinished(8));
        QVERIFY(proxy.received(7).contains(authorization("u2", "p2")));
    }

    void notRemembered_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("OK, remember unticked") << true;
        QTest::newRow("Cancel") << false;
    }
    void notRemembered()
    {
        QFETCH(bool, accept);
        ScriptedProxy proxy;
        const QList<SP::Step> deny{SP::readHead(), SP::write(Challenge), SP::close()};
        const QList<SP::Step> pass{SP::readHead(), SP::write(Established), SP::silence()};
        proxy.setScripts(accept ? QList<QList<SP::Step>>{deny, pass, deny, pass} : QList<QList<SP::Step>>{deny, deny});
        QVERIFY(proxy.start());
        const CP::Answer answer = accept ? CP::accept(QStringLiteral("u1"), QStringLiteral("p1"), false) : CP::cancel();
        CredentialsPrompter prompter({answer, answer});

        QCOMPARE(attempt(proxy, QString(), QString()) >= 0, accept);
        QCOMPARE(attempt(proxy, QStringLiteral("other"), QStringLiteral("x")) >= 0, accept);
        QCOMPARE(prompter.count(), 2);
        QCOMPARE(prompter.seen().at(1).user, QStringLiteral("other"));
        QVERIFY(prompter.seen().at(1).remember);
    }

    // Without a waiting tunnel the dialog still shows, and its answer goes
    // nowhere; an asker that is gone is never touched.
    void noAsker_data()
    {
        QTest::addColumn<bool>("gone");
        QTest::newRow("not a tunnel") << false;
        QTest::newRow("tunnel destroyed") << true;
    }
    void noAsker()
    {
        QFETCH(bool, gone);
        CredentialsPrompter prompter({CP::accept(QStringLiteral("u1"), QStringLiteral("p1"))});
        TraceCapture trace;
        QObject other;
        QObject *source = &other;
        if (gone) {
            auto *getter = new CProxyConnectionGetter;
            source = getter;
            delete getter;
        }
        m_window->handleProxyAuthenticationRequired(QStringLiteral("corp"), QString(), QString(), source);
        QCOMPARE(prompter.count(), 1);
        QCOMPARE(prompter.seen().at(0).label, QStringLiteral("Realm 'corp' requires the authentication"));
        QVERIFY(trace.contains(QStringLiteral("sending username and password back is not possible")));
    }
};

QTEST_MAIN(ProxyCredentialsPromptTest)
#include "tst_proxycredentialsprompt.moc"
