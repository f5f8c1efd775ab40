#include <QtTest>

#include <csignal>

#include "core/configv2.h"
#include "network/contract.h"
#include "account/cuserdata.h"
#include "core/czirko.h"
#include "app/startup.h"
#include "support/clientprocess.h"
#include "support/clientsandbox.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"
#include "support/webapistandin.h"

// A support ticket sent by the real program, driven with keys on a display of
// the test's own, to the web-API stand-in.
class TicketClientTest : public QObject
{
    Q_OBJECT

    OwnDisplay m_display;
    ClientSandbox m_sandbox;
    WebApiStandIn m_server;

    static void key(const QStringList &keys)
    {
        ClientProcess::xdotool(QStringList{"key", "--delay", "50"} + keys);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_display.isValid());
        registerMetaTypes();
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
        QDir().mkpath(m_sandbox.configDir());
        const QVariantMap settings = m_server.marketplaceSettings();
        for (auto it = settings.constBegin(); it != settings.constEnd(); ++it)
            ClientProcess::presetSetting(m_sandbox.configDir(), it.key(), it.value());
        // The stand-in's test CA is trusted as a user who turned the
        // warnings off would have it.
        ClientProcess::presetSetting(m_sandbox.configDir(), "Advanced/General/displaySecurityWarnings", false);
        ClientProcess::presetSetting(m_sandbox.configDir(), "General/confirmExit", false);
        // The account as an earlier sign-in left it, written by the
        // program's own store.
        ConfigV2::set_path2files(m_sandbox.configDir());
        CUserData::setUserIdReceived("alice");
        CUserData::setUserName("Alice Smith");
        CUserData::setCurrentContract(Contract("Design", QString(), "7", "team-1", "c-77"));
        QSettings passwords(m_sandbox.configDir() + "/KVX_passwords.conf", QSettings::IniFormat);
        passwords.setValue("UserSettings/password", "Secr3t pass");
    }

    void ticketWithLogs()
    {
        ClientProcess client;
        client.start(m_sandbox.plainStart());
        const qulonglong window = ClientProcess::findWindow("Zirko Team", client.pid());
        QVERIFY2(window, qPrintable(client.errorText()));

        // The menu bar's first menu, Left to the last one (Help), then its
        // second entry.
        QVERIFY(ClientProcess::chooseFromMenu(client.pid(), window, QPoint(20, 10), "Left Down Return", 1));
        const qulonglong form = ClientProcess::findWindow("Zirko - Submit a support ticket", client.pid(), 60000);
        QVERIFY(form);

        // The comment has the focus for a known user with a contract; from
        // there back past team and user name to Submit.
        ClientProcess::sendKeys(form, {"ctrl+a"});
        ClientProcess::xdotool({"type", "--delay", "20", "My screen stays black"});
        key({"shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "space"});

        QTRY_VERIFY2_WITH_TIMEOUT(!m_server.requestsTo("/api/tickets/v1/tickets").isEmpty(),
                                  qPrintable(m_sandbox.log().split('\n').filter(QRegularExpression("Ticket|ticket|Compress|compress|Submit|archive")).join('\n')),
                                  60000);
        const QList<QJsonObject> auth = m_server.requestsTo("/api/auth/v1/login");
        QCOMPARE(auth.size(), 1);
        QCOMPARE(auth.at(0).value("fields").toObject().value("username").toString(), QStringLiteral("alice"));
        QVERIFY(auth.at(0).value("seq").toInt() < m_server.requestsTo("/api/tickets/v1/tickets").at(0).value("seq").toInt());

        const QJsonObject ticket = m_server.requestsTo("/api/tickets/v1/tickets").constFirst();
        const QJsonObject fields = ticket.value("fields").toObject();
        QCOMPARE(fields.value("username").toString(), QStringLiteral("alice"));
        QCOMPARE(fields.value("name").toString(), QStringLiteral("Alice Smith"));
        QCOMPARE(fields.value("password").toString(), QStringLiteral("Secr3t pass"));
        QCOMPARE(fields.value("topic_api_ref").toString(), QStringLiteral("API_ZIRKO_TEAM"));
        QVERIFY(fields.contains("email"));
        QVERIFY(fields.value("session_id").toString().startsWith("sess-"));
        QCOMPARE(fields.value("message").toString(),
                 QStringLiteral("Team: c-77\nMy screen stays black\nOs: ") + CZirko::systemName()
                     + QStringLiteral("\nApp version: Linux/3.12.19\nArch: x86_64"));
        QCOMPARE(WebApiStandIn::header(ticket, "User-agent"), QStringLiteral("Zirko Team version Linux/3.12.19"));
        QVERIFY(ticket.value("files").toObject().contains("attachment"));

        QProcess tar;
        tar.start("tar", {"-tjf", m_server.keptPart(ticket, "attachment")});
        QVERIFY(tar.waitForFinished(20000));
        QCOMPARE(tar.exitCode(), 0);
        const QString listed = QString::fromLocal8Bit(tar.readAllStandardOutput());
        QVERIFY2(listed.contains("zirko.log"), qPrintable(listed));

        // Thanks, with the message center's link; the archive is gone and
        // the form closed.
        const qulonglong thanks = ClientProcess::findWindow("Support ticket - Zirko", client.pid());
        QVERIFY(thanks);
        QVERIFY(m_sandbox.log().contains(m_server.url("/mc/#tickets").toString() + QStringLiteral("\\\">Message center</a>")));
        QVERIFY(QDir(m_sandbox.path()).entryList({"ZirkoAppLogs_*"}, QDir::Files).isEmpty());
        QCOMPARE(ClientProcess::findWindow("Zirko - Submit a support ticket", client.pid(), 0), 0ull);

        ClientProcess::sendKeys(thanks, {"Return"});
        // SIGQUIT takes the ordinary exit path; confirmExit is off.
        ::kill(pid_t(client.pid()), SIGQUIT);
        QVERIFY(client.waitForFinished(30000));
        QCOMPARE(client.process().exitCode(), 0);
        QVERIFY(!m_sandbox.log().contains("Secr3t pass"));
    }
};

QTEST_MAIN(TicketClientTest)
#include "tst_ticketclient.moc"
