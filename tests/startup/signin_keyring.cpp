#include <QtTest>

#include "core/configv2.h"
#include "account/csavedpassword.h"
#include "core/csettingsv2rw.h"
#include "account/cuserdata.h"
#include "app/startup.h"
#include "support/clientprocess.h"
#include "support/clientsandbox.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"
#include "support/webapistandin.h"

// The saved password kept by the desktop's Secret Service (gnome-keyring of
// tests/support/with-keyring.sh) is read only after the first window shows:
// the sign-in form, filled before, takes it up then and signs in at launch.
class SignInKeyringTest : public QObject
{
    Q_OBJECT

    OwnDisplay m_display;
    ClientSandbox m_sandbox;
    WebApiStandIn m_server;


private slots:
    void savedPasswordArrivesLate()
    {
        QVERIFY(m_display.isValid());
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
        QDir().mkpath(m_sandbox.configDir());
        registerMetaTypes();
        ConfigV2::set_path2files(m_sandbox.configDir());
        QSignalSpy saved(CSavedPassword::instance(), &CSavedPassword::saved);
        CUserData::savePassword(QStringLiteral("Secr3t pass"));
        QVERIFY(saved.wait(20000));
        QCOMPARE(saved.first().first().toBool(), true);
        {
            CSettingsV2RW settings;
            settings.setValue("UserSettings/userId_entered", "alice");
            settings.setValue("General/signInOnLaunch", true);
            settings.setValue("General/confirmExit", false);
            settings.setValue("Advanced/General/displaySecurityWarnings", false);
            settings.setValue("ZirkoServerTemplates/SnapshotPath", m_server.url("/client/receiver/").toString());
            settings.setValue("ZirkoServerTemplates/SessionIdPath", m_server.url("/api/auth/v1/login").toString());
        }
        QCOMPARE(TestSupport::readIniFile(m_sandbox.configDir() + "/KVX_passwords.conf").value("UserSettings/password"),
                 QString());

        ClientProcess client;
        client.start({"--gdb", "--disable-singleton", "--config", m_sandbox.configDir(), "--log", m_sandbox.logFile()});
        QTRY_VERIFY_WITH_TIMEOUT(m_sandbox.log().contains("CTeamRoomPrivate::_q_sendSignInEvent"), 150000);
        const QString log = m_sandbox.log();
        const int empty = log.indexOf("CLoginWidget::tryToSignIn : signInOnLaunch == true fields filled == false");
        const int filled = log.indexOf("password field filled from the saved password");
        QVERIFY2(empty >= 0 && filled > empty, qPrintable(log.right(3000)));
        QCOMPARE(TestSupport::readIniFile(m_sandbox.configDir() + "/KVX.conf").value("UserSettings/trustLevel"),
                 QStringLiteral("1"));
        QVERIFY(!log.contains("Secr3t pass"));
    }
};

QTEST_MAIN(SignInKeyringTest)
#include "signin_keyring.moc"
