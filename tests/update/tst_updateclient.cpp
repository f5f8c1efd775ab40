#include <QtTest>

#include <csignal>

#include "core/czirko.h"
#include "support/clientprocess.h"
#include "support/clientsandbox.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"
#include "support/webapistandin.h"

// The update check of the real program against the web-API stand-in, on a
// display of the test's own.
class UpdateClientTest : public QObject
{
    Q_OBJECT

    OwnDisplay m_display;
    ClientSandbox m_sandbox;
    WebApiStandIn m_server;

    // Presses key in window until the client ends.
    static bool press(ClientProcess &client, qulonglong window, const QString &key)
    {
        return ClientSandbox::pressUntil(window, key, [&client] { return client.waitForFinished(0); });
    }
    // SIGQUIT takes the ordinary exit path; confirmExit is off.
    static bool quit(ClientProcess &client)
    {
        ::kill(pid_t(client.pid()), SIGQUIT);
        return client.waitForFinished(30000);
    }
    QList<QJsonObject> checks() const { return m_server.requestsTo(QStringLiteral("/client/receiverPrefs")); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_display.isValid());
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    }

    void init()
    {
        m_sandbox.reset();
        const QVariantMap settings = m_server.marketplaceSettings();
        for (auto it = settings.constBegin(); it != settings.constEnd(); ++it)
            ClientProcess::presetSetting(m_sandbox.configDir(), it.key(), it.value());
        // The stand-in's test CA is trusted as a user who turned the
        // warnings off would have it.
        ClientProcess::presetSetting(m_sandbox.configDir(), "Advanced/General/displaySecurityWarnings", false);
        ClientProcess::presetSetting(m_sandbox.configDir(), "General/confirmExit", false);
    }

    // A required version: three lines, "Exit", and closing ends the program with 0.
    void requiredUpdateEndsProgram()
    {
        QVERIFY(m_server.setVersions({{"Linux_client", "3.12.20"}}));
        const int before = checks().size();
        ClientProcess client;
        client.start(m_sandbox.plainStart());
        const qulonglong info = ClientProcess::findWindow("Zirko Timetracker - autoupdate info", client.pid());
        QVERIFY2(info, qPrintable(client.errorText()));

        QCOMPARE(checks().size(), before + 1);
        const QJsonObject request = checks().constLast();
        QCOMPARE(request.value("method").toString(), QStringLiteral("POST"));
        const QJsonObject fields = request.value("fields").toObject();
        QCOMPARE(fields.value("version").toString(), QStringLiteral("Linux/3.12.19"));
        QCOMPARE(fields.value("os").toString(), CZirko::systemName());

        const QString text = m_sandbox.log();
        QVERIFY(text.contains("create new AutoUpdaterInfo"));
        QVERIFY(text.contains(QStringLiteral("CAutoUpdaterInfo::set_info : lines (\"A new required version of Zirko "
                                             "Team is available.\", \"Your current version is: 3.12.19\\nPlease "
                                             "update to: 3.12.20\", \"You must <a href=")));
        QVERIFY(text.contains(QStringLiteral("and install the required version to use Zirko Team app.\") required true")));

        QVERIFY(press(client, info, "Return"));
        QCOMPARE(client.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(client.process().exitCode(), 0);
        QVERIFY(m_sandbox.log().contains("our version is out of date, exiting"));
    }

    // A beta is announced once: lastBeta is stored, the next start shows nothing.
    void betaAnnouncedOnce()
    {
        QVERIFY(m_server.setVersions({{"Linux_client_beta", "3.13.1"}}));
        {
            ClientProcess client;
            client.start(m_sandbox.plainStart());
            const qulonglong info = ClientProcess::findWindow("Zirko Timetracker - autoupdate info", client.pid());
            QVERIFY2(info, qPrintable(client.errorText()));
            QVERIFY(m_sandbox.log().contains(QStringLiteral("CAutoUpdaterInfo::set_info : lines (\"A new beta version of Zirko "
                                                  "Team is available.\", \"Your current version is: 3.12.19\\nPlease "
                                                  "update to: 3.13.1\", \"Visit the  <a href=")));
            QVERIFY(m_sandbox.log().contains(QStringLiteral(
                "page to get the new version. Please use the Help menu to report any issues.\") required false")));
            // Closing it leaves the program running.
            QVERIFY(ClientSandbox::pressUntil(info, "Return", [this] { return m_sandbox.log().contains("handleAutoUpdaterInfoClosed"); }));
            QVERIFY(!client.waitForFinished(500));
            const qulonglong window = ClientProcess::findWindow("Zirko Team", client.pid());
            QVERIFY(window);
            QVERIFY(quit(client));
            QCOMPARE(client.process().exitCode(), 0);
        }
        QCOMPARE(TestSupport::readIniFile(m_sandbox.configDir() + "/KVX.conf").value("Zirko/lastBeta"), QStringLiteral("3.13.1"));

        QFile::remove(m_sandbox.logFile());
        const int before = checks().size();
        ClientProcess client;
        client.start(m_sandbox.plainStart());
        const qulonglong window = ClientProcess::findWindow("Zirko Team", client.pid());
        QVERIFY2(window, qPrintable(client.errorText()));
        QTRY_VERIFY_WITH_TIMEOUT(m_sandbox.log().contains("CAutoUpdaterThread::slot_responseReceived : no dialog needed"), 30000);
        QCOMPARE(checks().size(), before + 1);
        QVERIFY(!m_sandbox.log().contains("create new AutoUpdaterInfo"));
        QVERIFY(quit(client));
    }
};

QTEST_MAIN(UpdateClientTest)
#include "tst_updateclient.moc"
