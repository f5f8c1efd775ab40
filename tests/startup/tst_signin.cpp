#include <QtTest>

#include <QImage>
#include <QSettings>
#include <QSet>

#include "core/cpassword.h"
#include "support/clientprocess.h"
#include "support/clientsandbox.h"
#include "support/droppinglistener.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"
#include "support/webapistandin.h"
#include "testpaths.h"

static const char *const ReceiverPath = "/client/receiver/";
static const char *const LoginPath = "/api/auth/v1/login";
static const char *const Password = "Secr3t pass";

// Signing in with the whole program on a display of the test's own, against
// the web-API stand-in (trusted through the user's "Ignore all security
// warnings" setting) or a peer that drops every connection.
class SignInProgramTest : public QObject
{
    Q_OBJECT

    OwnDisplay m_display;
    ClientSandbox m_sandbox;
    WebApiStandIn m_server;

    QString scriptFile() const { return m_sandbox.path() + QStringLiteral("/script.txt"); }
    QStringList arguments(bool scripted) const
    {
        QStringList args = m_sandbox.plainStart();
        if (scripted)
            args << "--automated-test" << scriptFile();
        return args;
    }
    QMap<QString, QString> stored(const QString &file = QStringLiteral("KVX.conf")) const
    {
        return TestSupport::readIniFile(m_sandbox.configDir() + QLatin1Char('/') + file);
    }
    void writeScript(const QByteArray &text)
    {
        QFile file(scriptFile());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    void pointAt(const QUrl &receiver, const QUrl &login)
    {
        ClientProcess::presetSetting(m_sandbox.configDir(), "ZirkoServerTemplates/SnapshotPath", receiver.toString());
        ClientProcess::presetSetting(m_sandbox.configDir(), "ZirkoServerTemplates/SessionIdPath", login.toString());
    }
    // Credentials an earlier run accepted and saved (scrambled, as without a
    // Secret Service).
    void presetAccepted(const QString &password, int trust)
    {
        ClientProcess::presetSetting(m_sandbox.configDir(), "UserSettings/userId_entered", "alice");
        ClientProcess::presetSetting(m_sandbox.configDir(), "UserSettings/userId_received", "alice");
        ClientProcess::presetSetting(m_sandbox.configDir(), "UserSettings/trustLevel", trust);
        QSettings passwords(m_sandbox.configDir() + QStringLiteral("/KVX_passwords.conf"), QSettings::IniFormat);
        passwords.setValue("UserSettings/password",
                           password.isEmpty() ? QString() : CPassword(password).encrypted(CPassword::Tovani));
    }
    // The password never reaches the log: neither as typed, nor scrambled,
    // nor in the encodings of a form body.
    void verifyNoPasswordIn(const QString &log, const QString &password)
    {
        const QStringList forms{password, CPassword(password).encrypted(CPassword::Tovani),
                                QString::fromLatin1(QUrl::toPercentEncoding(password)),
                                QString::fromLatin1(password.toUtf8().toBase64()),
                                QString::fromLatin1(password.toUtf8().toHex())};
        for (const QString &form : forms)
            QVERIFY2(!log.contains(form, Qt::CaseInsensitive), qPrintable(form));
    }
    // Grabs the window; true when the area from row top down holds a
    // single colour: neither the form nor the strip is shown there.
    static bool centralAreaIsPlain(qulonglong window, const QString &name, int *colours, int top = 40)
    {
        const QString file = TestPaths::artefacts() + QStringLiteral("/") + name + QStringLiteral(".png");
        QDir().mkpath(QFileInfo(file).path());
        QProcess grab;
        grab.start("import", {"-window", QString::number(window), file});
        if (!grab.waitForFinished(30000) || grab.exitCode() != 0)
            return false;
        const QImage image(file);
        QSet<QRgb> seen;
        for (int y = top; y < image.height() - 4; ++y)
            for (int x = 4; x < image.width() - 4; ++x)
                seen.insert(image.pixel(x, y));
        *colours = seen.size();
        return !image.isNull() && seen.size() == 1;
    }
    // Milliseconds between the first log lines that contain from and to.
    static qint64 logMsBetween(const QString &log, const QString &from, const QString &to)
    {
        auto timeOf = [&log](const QString &text) {
            for (const QString &line : log.split(QLatin1Char('\n'))) {
                if (!line.contains(text))
                    continue;
                // "[d.M.yy hh:mm:ss.zzz|pid] ..."
                const QString stamp = line.mid(1, line.indexOf(QLatin1Char('|')) - 1);
                return QDateTime::fromString(stamp, QStringLiteral("d.M.yy hh:mm:ss.zzz"));
            }
            return QDateTime();
        };
        const QDateTime a = timeOf(from);
        const QDateTime b = timeOf(to);
        return a.isValid() && b.isValid() ? a.msecsTo(b) : -1;
    }
    QJsonObject lastRequestTo(const QString &path) const
    {
        const QList<QJsonObject> found = m_server.requestsTo(path);
        return found.isEmpty() ? QJsonObject() : found.last();
    }
    // The update check at start-up uses the same paths and, on a busy
    // machine, can arrive after the sign-in: pick the sign-in's own request.
    QJsonObject lastRequestTo(const QString &path, const QString &field, const QString &value) const
    {
        const QList<QJsonObject> found = m_server.requestsTo(path);
        for (int i = found.size() - 1; i >= 0; --i) {
            if (found.at(i).value("fields").toObject().value(field).toString() == value)
                return found.at(i);
        }
        return QJsonObject();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_display.isValid());
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    }
    void init()
    {
        m_sandbox.reset();
        QVERIFY(m_server.clearRules());
        ClientProcess::presetSetting(m_sandbox.configDir(), "General/confirmExit", false);
        ClientProcess::presetSetting(m_sandbox.configDir(), "Advanced/General/displaySecurityWarnings", false);
        pointAt(m_server.url(ReceiverPath), m_server.url(LoginPath));
    }

    void scriptedSignIn()
    {
        // A verdict would end the program: the script goes on waiting.
        writeScript("on clicked login_widget login @next\n"
                    "settext login_widget username alice\n"
                    "settext login_widget password \"Secr3t pass\"\n"
                    "click login_widget login\n"
                    "wait 60\n"
                    "wait 600\n");
        const int before = m_server.requests().size();
        ClientProcess client;
        client.start(arguments(true));
        const qulonglong window = ClientProcess::findWindow("Zirko Team", client.pid(), 60000);
        QVERIFY2(window, qPrintable(client.errorText()));
        QTRY_VERIFY_WITH_TIMEOUT(m_sandbox.log().contains(R"(("clicked", "login_widget", "login"))"), 60000);
        QTRY_COMPARE_WITH_TIMEOUT(stored().value("UserSettings/trustLevel"), QStringLiteral("1"), 30000);
        QTRY_VERIFY(m_sandbox.log().contains("CTeamRoomPrivate::_q_sendSignInEvent"));

        // The name may come with the session-id answer, after the sign-in.
        QTRY_COMPARE_WITH_TIMEOUT(stored().value("UserSettings/userName"), QStringLiteral("Alice Lee"), 30000);
        const QMap<QString, QString> settings = stored();
        QCOMPARE(settings.value("UserSettings/userId_received"), QStringLiteral("alice"));
        // Stored once the Secret Service has failed to answer.
        QTRY_COMPARE_WITH_TIMEOUT(stored("KVX_passwords.conf").value("UserSettings/password").size(), 68, 30000);
        const QString scrambled = stored("KVX_passwords.conf").value("UserSettings/password");
        QCOMPARE(CPassword(scrambled).decrypted(CPassword::Tovani), QString(Password));

        QVERIFY(m_server.requests().size() >= before + 2);
        // On a busy machine the trust can be stored before the login check's
        // request is on the stand-in's record.
        QTRY_VERIFY_WITH_TIMEOUT(!lastRequestTo(ReceiverPath, "status", "C_LOGIN").isEmpty(), 30000);
        const QJsonObject login = lastRequestTo(ReceiverPath, "status", "C_LOGIN");
        const QJsonObject fields = login.value("fields").toObject();
        QVERIFY2(login.value("head").toString().contains("multipart/form-data"),
                 qPrintable(login.value("head").toString()));
        QCOMPARE(fields.value("status").toString(), QStringLiteral("C_LOGIN"));
        QCOMPARE(fields.value("uid").toString(), settings.value("UserSettings/uid"));
        QCOMPARE(fields.value("user").toString(), QStringLiteral("alice"));
        QCOMPARE(fields.value("password").toString(), QString(Password));
        QCOMPARE(fields.value("version").toString(), QStringLiteral("Linux/3.12.19"));
        QVERIFY(fields.value("os").toString().startsWith("Linux "));
        QVERIFY(!fields.value("computer").toString().isEmpty());
        QVERIFY(qAbs(fields.value("timestamp").toString().toLongLong() - QDateTime::currentSecsSinceEpoch()) < 300);
        // The session-id request follows the sign-in; on a loaded machine
        // it can still be on its way.
        QTRY_VERIFY_WITH_TIMEOUT(!lastRequestTo(LoginPath, "username", "alice").isEmpty(), 30000);

        // The own tile (322 high) under the menu bar, nothing below it once
        // the window has painted what the log announced: a grab right after
        // the line can come before that paint (the sanitized build on a busy
        // machine).
        QTRY_VERIFY(m_sandbox.log().contains("CTeamRoomPrivate::_q_showOwnTile"));
        int colours = 0;
        QTRY_VERIFY2_WITH_TIMEOUT(centralAreaIsPlain(window, "signin-done", &colours, 360),
                                  qPrintable(QString::number(colours)), 30000);
        QVERIFY(!centralAreaIsPlain(window, "signin-done-tile", &colours, 40));
        verifyNoPasswordIn(m_sandbox.log(), Password);
    }

    // A wrong password: the team room reports it, the saved password goes,
    // and the form waits with the user name kept and the empty password
    // field focused: typing the right one and Return signs in.
    void wrongPasswordThenRight()
    {
        presetAccepted(Password, 1);
        writeScript("on event messagebox invalid_credentials @next\n"
                    "settext login_widget password \"Wr0ng one\"\n"
                    "click login_widget login\n"
                    "wait 60\n"
                    "wait 600\n");
        ClientProcess client;
        client.start(arguments(true));
        const qulonglong window = ClientProcess::findWindow("Zirko Team", client.pid(), 60000);
        QVERIFY2(window, qPrintable(client.errorText()));
        QTRY_VERIFY_WITH_TIMEOUT(m_sandbox.log().contains(R"(("event", "messagebox", "invalid_credentials"))"), 60000);
        QTRY_VERIFY(m_sandbox.log().contains("Invalid username and/or password"));
        QTRY_COMPARE(stored().value("UserSettings/trustLevel"), QStringLiteral("-1"));
        QCOMPARE(stored("KVX_passwords.conf").value("UserSettings/password"), QString());
        int colours = 0;
        QVERIFY(!centralAreaIsPlain(window, "signin-wrong-password", &colours));

        // The server's own text comes in a modal box over the form; it
        // takes the keys until it is closed.
        const auto serverBox = [&] {
            const QList<qulonglong> own = ClientProcess::windowsOf(client.pid(), true);
            for (qulonglong managed : ClientProcess::stackingOrder()) {
                // Not the main window, nor the tray icon's own small one.
                if (managed != window && own.contains(managed) && ClientProcess::windowGeometry(managed).width() > 100)
                    return managed;
            }
            return qulonglong(0);
        };
        QTRY_VERIFY_WITH_TIMEOUT(serverBox() != 0, 30000);
        const qulonglong box = serverBox();
        QCOMPARE(ClientProcess::xdotool({"getwindowname", QString::number(box)}).trimmed(), QStringLiteral("Zirko Team"));
        // A click on the box's text gives it the focus, as a user's would;
        // Return then takes its only button.
        for (int i = 0; i < 5 && serverBox() != 0; ++i) {
            ClientProcess::click(box, QPoint(20, 20), 1);
            QTest::qWait(300);
            ClientProcess::xdotool({"key", "Return"});
            if (QTest::qWaitFor([&] { return serverBox() == 0; }, 3000))
                break;
        }
        QCOMPARE(serverBox(), qulonglong(0));
        // Keys go to the native child window under the pointer until the
        // toolkit has taken the focus back: the pointer leaves the window.
        ClientProcess::xdotool({"mousemove", "0", "0"});
        ClientProcess::xdotool({"windowactivate", "--sync", QString::number(window)});
        QTest::qWait(300);
        ClientProcess::xdotool({"type", "--delay", "20", Password});
        ClientProcess::xdotool({"key", "Return"});
        QTRY_COMPARE_WITH_TIMEOUT(stored().value("UserSettings/trustLevel"), QStringLiteral("1"), 30000);
        QCOMPARE(lastRequestTo(ReceiverPath, "status", "C_LOGIN").value("fields").toObject().value("user").toString(),
                 QStringLiteral("alice"));
        verifyNoPasswordIn(m_sandbox.log(), Password);
        verifyNoPasswordIn(m_sandbox.log(), "Wr0ng one");
    }

    // A new user types name and password; only a plain Return signs in.
    void returnSignsIn()
    {
        ClientProcess client;
        client.start(arguments(false));
        const qulonglong window = ClientProcess::findWindow("Zirko Team", client.pid(), 60000);
        QVERIFY2(window, qPrintable(client.errorText()));
        QTRY_VERIFY(m_sandbox.log().contains("CLoginWidget::tryToSignIn"));
        ClientProcess::xdotool({"windowactivate", "--sync", QString::number(window)});
        ClientProcess::xdotool({"type", "--delay", "20", "alice"});
        ClientProcess::xdotool({"key", "Tab"});
        ClientProcess::xdotool({"type", "--delay", "20", Password});
        for (const char *key : {"shift+Return", "ctrl+Return", "KP_Enter", "Return"})
            ClientProcess::xdotool({"key", key});
        QTRY_VERIFY2_WITH_TIMEOUT(stored().value("UserSettings/trustLevel") == QStringLiteral("1"),
                                  qPrintable(m_sandbox.log().split('\n').filter("CLoginWidget").join('\n')), 30000);
        QCOMPARE(m_sandbox.log().count("CLoginWidget::handleSignIn : at [1]"), 1);
        verifyNoPasswordIn(m_sandbox.log(), Password);
    }

    // Trusted credentials saved by an earlier run, signed in at launch
    // without a touch, while the server drops every connection: accepted
    // once the no-check interval of 15 s has passed, without a retry.
    void trustedAtLaunchWithoutServer()
    {
        DroppingListener listener;
        QVERIFY(listener.start());
        pointAt(listener.url(ReceiverPath), listener.url(LoginPath));
        presetAccepted(Password, 1);
        ClientProcess::presetSetting(m_sandbox.configDir(), "General/signInOnLaunch", true);
        ClientProcess client;
        client.start(arguments(false));
        QTRY_VERIFY_WITH_TIMEOUT(m_sandbox.log().contains("CTeamRoomPrivate::_q_sendSignInEvent"), 60000);
        const QString log = m_sandbox.log();
        const qint64 waited = logMsBetween(log, "CCredentialsVerificator::startVerification",
                                           "trusted credentials accepted without a check");
        // Never early; late only by what a loaded machine adds, well short
        // of a second interval.
        QVERIFY2(waited >= 15000 - 1000 && waited <= 15000 + 10000, qPrintable(QString::number(waited)));
        QVERIFY(!log.contains("initBackoffTimer"));
        // The two checks of the sign-in, and the update check at start-up
        // (its path comes from the same template).
        QCOMPARE(listener.count(), 3);
        QCOMPARE(stored().value("UserSettings/trustLevel"), QStringLiteral("1"));
        verifyNoPasswordIn(log, Password);
    }

    void noPasswordNoSignInAtLaunch()
    {
        presetAccepted(QString(), 1);
        ClientProcess::presetSetting(m_sandbox.configDir(), "General/signInOnLaunch", true);
        // The update check at start-up is no sign-in request.
        const auto signInRequests = [this] {
            int count = 0;
            for (const QJsonObject &request : m_server.requests())
                count += request.value("path").toString() != QLatin1String("/client/receiverPrefs");
            return count;
        };
        const int before = signInRequests();
        ClientProcess client;
        client.start(arguments(false));
        QTRY_VERIFY_WITH_TIMEOUT(m_sandbox.log().contains(
                                     "CLoginWidget::tryToSignIn : signInOnLaunch == true fields filled == false"),
                                 60000);
        // Nor after the saved password's late answer, which comes after the first window.
        QTest::qWait(1500);
        QCOMPARE(signInRequests(), before);
        QVERIFY(!m_sandbox.log().contains("CLoginWidget::handleSignIn"));
    }
};

QTEST_MAIN(SignInProgramTest)
#include "tst_signin.moc"
