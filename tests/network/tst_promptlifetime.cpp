#include <QtTest>
#include <QtWidgets>

#include <functional>

#include "update/cautoupdaterthread.h"
#include "app/cmainwindow.h"
#include "core/configv2.h"
#include "core/csettingsv2rw.h"
#include "network/cacceptedcertificates.h"
#include "network/cnetworkconfig.h"
#include "network/cnetworksession.h"
#include "shared/ccredentials.h"
#include "shared/csecuritywarningdialog.h"
#include "support/proxyserver.h"
#include "support/proxysettings.h"
#include "support/testsupport.h"
#include "support/webapistandin.h"

// A question to the user that outlives its request: the session is reset or
// deleted while the security warning or the proxy credentials dialog is
// open, and the user answers afterwards. The answer reaches nobody, nothing
// freed is touched (the sanitizer build checks), and the next request is
// asked about and served as usual.
namespace {

const QString ProxyUser = QStringLiteral("alice-Lt5");
const QString ProxyPassword = QStringLiteral("s3cret-Lt8");

// Watches for the dialog, runs onOpen once when it shows, then answers it
// once mayAnswer holds.
class DialogPlayer : public QObject
{
public:
    std::function<void()> onOpen;
    std::function<bool()> mayAnswer;
    bool accept = true;
    int opened = 0;
    int answered = 0;

    DialogPlayer()
    {
        connect(&m_timer, &QTimer::timeout, this, &DialogPlayer::look);
        m_timer.start(20);
    }

private:
    void look()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (!widget->isVisible() || widget->property("answeredByTest").toBool())
                continue;
            auto *warning = qobject_cast<CSecurityWarningDialog *>(widget);
            auto *credentials = qobject_cast<CCredentials *>(widget);
            if (!warning && !credentials)
                continue;
            if (!widget->property("seenByTest").toBool()) {
                widget->setProperty("seenByTest", true);
                ++opened;
                if (onOpen)
                    onOpen();
            }
            if (mayAnswer && !mayAnswer())
                continue;
            widget->setProperty("answeredByTest", true);
            ++answered;
            if (warning) {
                warning->findChild<QPushButton *>(accept ? QStringLiteral("acceptButton")
                                                         : QStringLiteral("rejectButton"))
                    ->click();
            } else if (accept) {
                credentials->findChild<QLineEdit *>(QStringLiteral("le_username"))->setText(ProxyUser);
                credentials->findChild<QLineEdit *>(QStringLiteral("le_password"))->setText(ProxyPassword);
                credentials->findChild<QPushButton *>(QStringLiteral("pb_ok"))->click();
            } else {
                credentials->findChild<QPushButton *>(QStringLiteral("pb_cancel"))->click();
            }
        }
    }

    QTimer m_timer;
};

void setWarningsShown(bool shown)
{
    CSettingsV2RW settings;
    settings.beginGroup(QStringLiteral("Advanced"));
    settings.beginGroup(QStringLiteral("General"));
    settings.setValue(QStringLiteral("displaySecurityWarnings"), shown);
}

} // namespace

class PromptLifetimeTest : public QObject
{
    Q_OBJECT
    WebApiStandIn m_untrusted;  // its CA is nobody's
    WebApiStandIn m_api;        // trusted, reached through the proxy
    ProxyServer m_proxy{ProxyServer::Tinyproxy};
    QPointer<CMainWindow> m_window;

    QUrl urlFor(bool warning, const QString &path) const
    {
        return warning ? m_untrusted.url(path) : m_api.url(path);
    }

private slots:
    void initTestCase()
    {
        // The window's update check would make connections of its own.
        CAutoUpdaterThread::setPeriod(CAutoUpdaterThread::Never);
        ConfigV2::set_path2files(TestSupport::configDir());
        qRegisterMetaType<CNetworkResponse>("CNetworkResponse");
        qRegisterMetaType<CNetworkError>("CNetworkError");
        CNetworkConfig::setTimeout(20000);
        QVERIFY2(m_untrusted.start(), qPrintable(m_untrusted.errorString()));
        QVERIFY(m_untrusted.setRules({QJsonObject{{"path", "*"}, {"status_word", "S_OK"}}}));
        QVERIFY2(m_api.start(), qPrintable(m_api.errorString()));
        m_api.trustCa();
        QVERIFY(m_api.setRules({QJsonObject{{"path", "*"}, {"status_word", "S_OK"}}}));
        m_proxy.setAccount(ProxyUser, ProxyPassword);
        QVERIFY2(m_proxy.start(), qPrintable(m_proxy.errorString()));
        m_window = new CMainWindow;
    }
    void cleanupTestCase()
    {
        ProxySettings::reset();
        delete m_window;
        CNetworkConfig::setTimeout(0);
    }
    void init()
    {
        CAcceptedCertificates::instance()->clear();
        setWarningsShown(true);
        ProxySettings::reset();
    }

    void endedWhileAsking_data()
    {
        QTest::addColumn<bool>("warning");  // else the proxy credentials
        QTest::addColumn<bool>("deleteSession");  // else reset()
        QTest::addColumn<bool>("accept");
        for (bool warning : {true, false}) {
            for (bool deleteSession : {false, true}) {
                for (bool accept : {true, false}) {
                    QTest::addRow("%s, %s, %s", warning ? "warning" : "credentials",
                                  deleteSession ? "deleteLater" : "reset", accept ? "accepted" : "cancelled")
                        << warning << deleteSession << accept;
                }
            }
        }
    }
    void endedWhileAsking()
    {
        QFETCH(bool, warning);
        QFETCH(bool, deleteSession);
        QFETCH(bool, accept);
        if (!warning)
            ProxySettings::https(m_proxy.port()).store();
        const int before = warning ? m_untrusted.requests().size() : m_api.requests().size();

        QPointer<CNetworkSession> session = new CNetworkSession;
        QStringList reported;
        connect(session, &CNetworkSession::finished, this, [&] { reported << QStringLiteral("finished"); });
        connect(session, &CNetworkSession::networkError, this, [&] { reported << QStringLiteral("networkError"); });
        connect(session, &CNetworkSession::responseAvailable, this, [&] { reported << QStringLiteral("response"); });

        bool ended = false;
        QElapsedTimer sinceEnd;
        auto player = std::make_unique<DialogPlayer>();
        player->accept = accept;
        player->onOpen = [&] {
            if (deleteSession)
                session->deleteLater();
            else
                session->reset();
            ended = true;
            sinceEnd.start();
        };
        // The pipe is gone before the user answers.
        player->mayAnswer = [&] { return ended && sinceEnd.elapsed() > 300; };

        session->setRequest(CNetworkRequest(urlFor(warning, "/first"), CNetworkRequest::Get));
        session->startTransmission();
        QTRY_COMPARE_WITH_TIMEOUT(player->answered, 1, 20000);
        QTest::qWait(500);

        QCOMPARE(player->opened, 1);
        player.reset();
        QCOMPARE(session.isNull(), deleteSession);
        QCOMPARE(reported, QStringList());
        // Nobody took the answer: nothing remembered, nothing sent.
        QCOMPARE(CAcceptedCertificates::instance()->decision(m_untrusted.certificate(), "localhost", {}), 0);
        QCOMPARE((warning ? m_untrusted.requests().size() : m_api.requests().size()), before);
        delete session;

        // The next request is asked about anew and served.
        CNetworkSession next;
        bool answered = false;
        connect(&next, &CNetworkSession::responseAvailable, this, [&] { answered = true; });
        DialogPlayer again;
        next.setRequest(CNetworkRequest(urlFor(warning, "/second"), CNetworkRequest::Get));
        next.startTransmission();
        QTRY_VERIFY_WITH_TIMEOUT(answered, 20000);
        QCOMPARE(again.opened, 1);
    }

    // The window goes while its warning is open: the asker is told
    // "cancelled" and its request fails; nothing is remembered.
    void windowGoneWhileAsking()
    {
        CNetworkSession session;
        QStringList reported;
        connect(&session, &CNetworkSession::networkError, this,
                [&](const CNetworkError &error) { reported << QStringLiteral("networkError %1").arg(error.code()); });
        DialogPlayer player;
        player.onOpen = [&] { QTimer::singleShot(0, m_window.data(), [this] { delete m_window; }); };
        player.mayAnswer = [] { return false; };
        session.setRequest(CNetworkRequest(m_untrusted.url("/gone"), CNetworkRequest::Get));
        session.startTransmission();
        QTRY_VERIFY_WITH_TIMEOUT(!reported.isEmpty(), 20000);
        QCOMPARE(reported, QStringList{QStringLiteral("networkError %1").arg(CNetworkError::SslHandshakeFailedError)});
        QVERIFY(m_window.isNull());
        QCOMPARE(CAcceptedCertificates::instance()->decision(m_untrusted.certificate(), "localhost", {}), 0);
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<CSecurityWarningDialog *>(widget))
                widget->close();
        }
        m_window = new CMainWindow;
    }
};

QTEST_MAIN(PromptLifetimeTest)
#include "tst_promptlifetime.moc"
