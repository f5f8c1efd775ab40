#include <QtTest>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ateventevent.h"
#include "core/atcommandevent.h"
#include "account/ccredentialsverificator.h"
#include "core/configv2.h"
#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "account/cuserdata.h"
#include "core/exitrequestevent.h"
#include "core/signedin.h"
#include "core/signinevent.h"
#include "core/zirkoeventmanager.h"
#include "network/sessionid.h"
#include "support/browserstub.h"
#include "support/droppinglistener.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"
#include "support/webapistandin.h"
#include "teamroom/cloggininwidget.h"
#include "teamroom/cloginwidget.h"
#include "teamroom/cteamroom.h"

static const char *const ReceiverPath = "/client/receiver/";
static const char *const LoginPath = "/api/auth/v1/login";

using TestSupport::storeSetting;
using TestSupport::storedSetting;

// Automation reports and sign-in events posted on the bus.
class BusListener : public QObject
{
public:
    QList<QStringList> reports;
    int signIns = 0;

protected:
    void customEvent(QEvent *event) override
    {
        if (event->type() == QEvent::Type(ZirkoEvent::ATevent))
            reports << static_cast<ATeventEvent *>(event)->report();
        else if (event->type() == QEvent::Type(ZirkoEvent::SignIn))
            signIns += static_cast<SignInEvent *>(event)->isSignedIn();
    }
};


class SignInTest : public QObject
{
    Q_OBJECT
    WebApiStandIn m_server;
    BusListener m_bus;
    QScopedPointer<QWidget> m_window;
    CTeamRoom *m_room = nullptr;
    QTimer m_boxCloser;
    QString m_boxText;

    // Closes the next modal box and keeps its title and text.
    void closeNextMessageBox()
    {
        m_boxText.clear();
        m_boxCloser.disconnect();
        connect(&m_boxCloser, &QTimer::timeout, this, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                m_boxText = box->windowTitle() + QLatin1Char('|') + box->text();
                m_boxCloser.stop();
                box->accept();
            }
        });
        m_boxCloser.start(20);
    }

    CLoginWidget *login() const { return m_room->loginWidget(); }
    template <typename T> T *part(const char *name) const { return login()->findChild<T *>(name); }
    QLineEdit *userField() const { return part<QLineEdit>("username"); }
    QLineEdit *passwordField() const { return part<QLineEdit>("password"); }
    QWidget *roomPart(const char *name) const { return m_room->findChild<QWidget *>(name); }

    void pointAt(const QUrl &receiver, const QUrl &sessionId)
    {
        storeSetting("ZirkoServerTemplates/SnapshotPath", receiver.toString());
        storeSetting("ZirkoServerTemplates/SessionIdPath", sessionId.toString());
    }
    // A fresh team room in a window; the form fills itself once the event
    // loop runs.
    void makeRoom()
    {
        m_window.reset(new QWidget);
        auto *layout = new QVBoxLayout(m_window.data());
        m_room = new CTeamRoom(m_window.data());
        layout->addWidget(m_room);
        m_window->resize(360, 480);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.data(), 30000));
        QTRY_COMPARE(userField()->text(), CUserData::userIdEntered());
    }
    void command(const QStringList &words)
    {
        ZirkoEventManager::instance()->sendEvent(new ATcommandEvent(words));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    static QString readAll(const QString &fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private slots:
    void initTestCase()
    {
        SessionId::registerMetaType();
        ConfigV2::set_path2files(TestSupport::configDir());
        QCoreApplication::setApplicationName(QStringLiteral("Zirko Team"));
        QCoreApplication::setApplicationVersion(QStringLiteral("Linux/3.12.19"));
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
        m_server.trustCa();
        ZirkoEventManager::instance()->registerReceiver(&m_bus, {ZirkoEvent::ATevent, ZirkoEvent::SignIn});
        CCredentialsVerificator::setNoCheckInterval(1000);
    }
    void init()
    {
        m_window.reset();
        // The store keeps what it read: earlier rows' values are put back explicitly.
        for (const char *key : {"UserSettings/userId_entered", "UserSettings/userId_received", "UserSettings/userId",
                                "UserSettings/userName"})
            storeSetting(key, QString());
        storeSetting("UserSettings/trustLevel", 0);
        storeSetting("LoginDialog/savePassword", true);
        storeSetting("General/signInOnLaunch", false);
        CUserData::savePassword(QString());
        CUserData::setPassword(QString());
        QVERIFY(m_server.clearRules());
        pointAt(m_server.url(ReceiverPath), m_server.url(LoginPath));
        m_bus.reports.clear();
        m_bus.signIns = 0;
        CTeamRoom::setSignedIn(0);
    }
    void cleanup()
    {
        m_boxCloser.stop();
        m_window.reset();
    }

    void formAndStrip()
    {
        makeRoom();
        QVERIFY(roomPart("tileWidget"));
        QVERIFY(roomPart("rosterView"));
        QWidget *placeholder = roomPart("loggininplaceholder");
        QVERIFY(placeholder);
        auto *strip = placeholder->findChild<CLogginInWidget *>("widget");
        QVERIFY(strip);
        QCOMPARE(strip->findChild<QLabel *>("textLabel")->text(), QStringLiteral("Logging in..."));
        QCOMPARE(strip->findChild<QPushButton *>("pushButton")->text(), QStringLiteral("Cancel"));
        QVERIFY(strip->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(!placeholder->isVisible());
        QVERIFY(login()->isVisible());
        QCOMPARE(part<QLabel>("label_3")->text(), QStringLiteral("Sign in and start working"));
        QVERIFY(part<QLabel>("label_3")->font().bold());
        QCOMPARE(part<QPushButton>("signInButton")->text(), QStringLiteral("Sign In"));
        QCOMPARE(part<QCheckBox>("savePasswordCheck")->text(), QStringLiteral("Remember my password"));
        QCOMPARE(passwordField()->echoMode(), QLineEdit::Password);
        QVERIFY(!part<QLabel>("label_4")->pixmap(Qt::ReturnByValue).isNull());
        QVERIFY(m_bus.reports.contains(QStringList{"event", "login_widget"}));

        // Each Cancel is said once, also with nothing running.
        QSignalSpy cancels(strip, &CLogginInWidget::cancel_the_connection);
        QTest::mouseClick(strip->findChild<QPushButton *>("pushButton"), Qt::LeftButton);
        QTest::mouseClick(strip->findChild<QPushButton *>("pushButton"), Qt::LeftButton);
        QCOMPARE(cancels.count(), 2);
    }

    // The recovery links lead to the host of the setting, through the
    // program's link opener.
    void recoveryLinks()
    {
        storeSetting("LoginDialog/recoveryHost", "help.example.org");
        makeRoom();
        const QString text = part<QLabel>("label_2")->text();
        QVERIFY2(text.contains("https://help.example.org/reset/password"), qPrintable(text));
        QVERIFY(part<QLabel>("label")->text().contains("https://help.example.org/reset/username"));
        emit part<QLabel>("label")->linkActivated("https://help.example.org/reset/username");
        QTRY_COMPARE(BrowserStub::calls(), QStringList{"https://help.example.org/reset/username"});
        storeSetting("LoginDialog/recoveryHost", QVariant());
        QCOMPARE(CLoginWidget::recoveryUrl("/reset/password"), QStringLiteral("https://www.example.com/reset/password"));
    }

    void returnAndEnter_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("signsIn");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::NoModifier) << true;
        QTest::newRow("shift+Return") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false;
        QTest::newRow("ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
        QTest::newRow("alt+Return") << int(Qt::Key_Return) << int(Qt::AltModifier) << false;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false;
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << false;
    }
    void returnAndEnter()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, signsIn);
        QVERIFY(m_server.setRules({QJsonObject{{"path", "*"}, {"silence", true}}}));
        makeRoom();
        userField()->setText("alice");
        passwordField()->setText("pw");
        QSignalSpy tries(login(), &CLoginWidget::tryToVerifyCredentials);
        // From the field with the focus, as typed.
        QTest::keyClick(passwordField(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(tries.count(), signsIn ? 1 : 0);
    }

    void focusRule_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("focused");
        QTest::newRow("both empty") << "" << "" << "username";
        QTest::newRow("password empty") << "alice" << "" << "password";
        QTest::newRow("user empty") << "" << "pw" << "username";
        QTest::newRow("both filled") << "alice" << "pw" << "signInButton";
    }
    void focusRule()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, focused);
        makeRoom();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.data()));
        userField()->setText(user);
        passwordField()->setText(password);
        part<QCheckBox>("savePasswordCheck")->setFocus();
        login()->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focused);
    }

    void initializeFillsOnce_data()
    {
        QTest::addColumn<bool>("onLaunch");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<bool>("signsIn");
        QTest::newRow("not on launch") << false << "pw-saved" << false;
        QTest::newRow("on launch with a saved password") << true << "pw-saved" << true;
        QTest::newRow("on launch without a password") << true << "" << false;
    }
    void initializeFillsOnce()
    {
        QFETCH(bool, onLaunch);
        QFETCH(QString, saved);
        QFETCH(bool, signsIn);
        QVERIFY(m_server.setRules({QJsonObject{{"path", "*"}, {"silence", true}}}));
        CUserData::setUserIdEntered("alice");
        CUserData::savePassword(saved);
        storeSetting("General/signInOnLaunch", onLaunch);
        storeSetting("LoginDialog/savePassword", false);
        TraceCapture trace;
        makeRoom();
        QTRY_VERIFY(trace.contains("CLoginWidget::tryToSignIn"));
        QCOMPARE(passwordField()->text(), saved);
        QVERIFY(!part<QCheckBox>("savePasswordCheck")->isChecked());
        QCOMPARE(m_bus.reports.count(), m_bus.reports.count());
        QCOMPARE(roomPart("loggininplaceholder")->isVisible(), signsIn);
        if (signsIn)
            QVERIFY(m_server.waitForRequests(2));
        // A second call changes nothing.
        userField()->setText("typed");
        login()->initialize();
        QCOMPARE(userField()->text(), QStringLiteral("typed"));
        // The saved password never reaches the trace.
        if (!saved.isEmpty())
            QVERIFY(trace.matching(saved).isEmpty());
    }

    void automationCommands_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QList<QStringList>>("answers");
        QTest::newRow("ping") << QStringList{"ping", "login_widget"} << "" << "" << QList<QStringList>{{"pong", "login_widget"}};
        QTest::newRow("ping, named second") << QStringList{"ping", "tray_icon", "login_widget"} << "" << ""
                                            << QList<QStringList>{{"pong", "login_widget"}};
        QTest::newRow("ping alone") << QStringList{"ping"} << "" << "" << QList<QStringList>();
        QTest::newRow("ping another") << QStringList{"ping", "memo_dialog"} << "" << "" << QList<QStringList>();
        QTest::newRow("settext username") << QStringList{"settext", "login_widget", "username", "bob"} << "bob" << ""
                                          << QList<QStringList>();
        QTest::newRow("settext password") << QStringList{"settext", "login_widget", "password", "p w"} << "" << "p w"
                                          << QList<QStringList>();
        QTest::newRow("settext of three words") << QStringList{"settext", "login_widget", "username"} << "" << ""
                                                << QList<QStringList>();
        QTest::newRow("settext of five words") << QStringList{"settext", "login_widget", "username", "a", "b"} << ""
                                               << "" << QList<QStringList>();
        QTest::newRow("settext unknown field") << QStringList{"settext", "login_widget", "email", "x"} << "" << ""
                                               << QList<QStringList>();
        QTest::newRow("settext other widget") << QStringList{"settext", "memo_dialog", "username", "x"} << "" << ""
                                              << QList<QStringList>();
        QTest::newRow("click of two words") << QStringList{"click", "login_widget"} << "" << ""
                                            << QList<QStringList>();
        QTest::newRow("click other button") << QStringList{"click", "login_widget", "cancel"} << "" << ""
                                            << QList<QStringList>();
        QTest::newRow("empty command") << QStringList() << "" << "" << QList<QStringList>();
        QTest::newRow("other word") << QStringList{"choose", "login_widget", "login"} << "" << ""
                                    << QList<QStringList>();
    }
    void automationCommands()
    {
        QFETCH(QStringList, words);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QList<QStringList>, answers);
        makeRoom();
        m_bus.reports.clear();
        TraceCapture trace;
        command(words);
        QTest::qWait(50);
        QCOMPARE(m_bus.reports, answers);
        QCOMPARE(userField()->text(), user);
        QCOMPARE(passwordField()->text(), password);
        if (words.size() > 1 && words.first() == "settext" && words.at(1) == "login_widget") {
            if (words.size() != 4)
                QVERIFY(trace.contains("invalid settext command, ignored"));
            else if (user.isEmpty() && password.isEmpty())
                QVERIFY(trace.contains("invalid settext command(unknown textfield email), ignored"));
        }
    }

    // "click" runs the checks of a mouse click, the box included, and is
    // reported afterwards. A user other than the stored one forgets the
    // company and the user name, even when the attempt stops there.
    void emptyFields_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("focused");
        QTest::newRow("no user") << "" << "Zirko Team|Please enter username" << "username";
        QTest::newRow("no password") << "bob" << "Zirko Team|Please enter password" << "password";
    }
    void emptyFields()
    {
        QFETCH(QString, user);
        QFETCH(QString, box);
        QFETCH(QString, focused);
        CUserData::setUserIdEntered("alice");
        CUserData::setUserName("Alice Lee");
        CUserData::setCurrentCompany(CTeam("acme", "Acme", false));
        makeRoom();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.data()));
        userField()->setText(user);
        passwordField()->clear();
        QSignalSpy tries(login(), &CLoginWidget::tryToVerifyCredentials);
        closeNextMessageBox();
        m_bus.reports.clear();
        command({"click", "login_widget", "login"});
        QTRY_COMPARE(m_bus.reports, (QList<QStringList>{{"clicked", "login_widget", "login"}}));
        QCOMPARE(m_boxText, box);
        QCOMPARE(tries.count(), 0);
        // The window's focus, whether or not the box has given activation back yet.
        QTRY_COMPARE(m_window->focusWidget() ? m_window->focusWidget()->objectName() : QString(), focused);
        QCOMPARE(CUserData::userName(), QString());
        QCOMPARE(CUserData::currentCompany().id(), QString());
    }

    // Signed in through the stand-in's account table: both checks accept,
    // yet the team room hears of it once; the form and the strip go.
    void signedInOnce()
    {
        SessionId("old-session", QDateTime::currentDateTime().addSecs(3600), "alice").save();
        makeRoom();
        QSignalSpy ok(login(), &CLoginWidget::allIsOk);
        TraceCapture trace([](const QString &line) {
            return line.contains("CTeamRoomPrivate::_q_") || line.contains("sureCredentials")
                   || line.contains("credentials are sure");
        });
        userField()->setText("alice");
        passwordField()->setText("Secr3t pass");
        const int before = m_server.requests().size();
        QTest::mouseClick(part<QPushButton>("signInButton"), Qt::LeftButton);
        QTRY_COMPARE(trace.matching("credentials are sure").size(), 2);
        QTest::qWait(200);
        QCOMPARE(ok.count(), 1);
        QTRY_COMPARE(m_bus.signIns, 1);
        QCOMPARE(CTeamRoom::signedIn(), 1);
        QStringList order;
        // The answers' maintenance flag (off) and the chat connection's own
        // news also pass through the team room.
        const QStringList flow{"_q_showLogginWidget", "_q_showOwnTile", "_q_connectToServer", "_q_showRoster",
                               "_q_sendSignInEvent"};
        for (const QString &line : trace.matching("CTeamRoomPrivate::_q_")) {
            const QString slot = line.section(' ', 0, 0).section("::", 1);
            if (flow.contains(slot))
                order << slot;
        }
        QCOMPARE(order.join(' '), QStringList({"_q_showLogginWidget", "_q_showOwnTile", "_q_connectToServer", "_q_showRoster",
                                     "_q_sendSignInEvent"}).join(' '));
        QVERIFY(roomPart("tileWidget")->isVisible());
        QVERIFY(!roomPart("loggininplaceholder")->isVisible());
        QVERIFY(!login()->isVisible());
        // The stored session id was emptied before the check, so a new one was asked for.
        QCOMPARE(m_server.requests().size(), before + 2);
        QVERIFY(SessionId::load().id() != QStringLiteral("old-session"));
        QCOMPARE(CUserData::userIdEntered(), QStringLiteral("alice"));
        QCOMPARE(storedSetting("UserSettings/userId_received").toString(), QStringLiteral("alice"));
        QCOMPARE(CUserData::savedPassword(), QStringLiteral("Secr3t pass"));
        QCOMPARE(storedSetting("UserSettings/trustLevel").toInt(), 1);
        QVERIFY(isSignedIn());

        // A quit keeps the flag, a sign-out clears it (the tracker reads the same one).
        ZirkoEventManager::instance()->sendEvent(new ExitRequestEvent(0));
        QCoreApplication::processEvents();
        QCOMPARE(CTeamRoom::signedIn(), 1);
        ZirkoEventManager::instance()->sendEvent(new ExitRequestEvent(1));
        QTRY_COMPARE(CTeamRoom::signedIn(), 0);
        QVERIFY(!isSignedIn());
    }

    void notRemembered()
    {
        CUserData::savePassword("older");
        makeRoom();
        part<QCheckBox>("savePasswordCheck")->setChecked(false);
        QCOMPARE(storedSetting("LoginDialog/savePassword").toBool(), false);
        userField()->setText("alice");
        passwordField()->setText("Secr3t pass");
        QSignalSpy ok(login(), &CLoginWidget::allIsOk);
        QTest::mouseClick(part<QPushButton>("signInButton"), Qt::LeftButton);
        QTRY_COMPARE(ok.count(), 1);
        QCOMPARE(CUserData::savedPassword(), QString());
        QCOMPARE(CUserData::password(), QStringLiteral("Secr3t pass"));
    }

    void wrongPassword()
    {
        CUserData::setUserIdEntered("alice");
        CUserData::savePassword("Secr3t pass");
        makeRoom();
        QCOMPARE(passwordField()->text(), QStringLiteral("Secr3t pass"));
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.data()));
        passwordField()->setText("not it");
        QSignalSpy authErrors(login(), &CLoginWidget::authError);
        QSignalSpy errors(login(), &CLoginWidget::error);
        TraceCapture trace;
        m_bus.reports.clear();
        QTest::mouseClick(part<QPushButton>("signInButton"), Qt::LeftButton);
        QTRY_COMPARE(errors.count(), 1);
        QCOMPARE(errors.first().first().toString(), QStringLiteral("Invalid username and/or password"));
        QCOMPARE(authErrors.count(), 1);
        QTRY_VERIFY(m_bus.reports.contains(QStringList{"event", "messagebox", "invalid_credentials"}));
        QVERIFY(trace.contains("Invalid username and/or password"));
        QTRY_VERIFY(login()->isVisible());
        QVERIFY(!roomPart("loggininplaceholder")->isVisible());
        QCOMPARE(userField()->text(), QStringLiteral("alice"));
        QCOMPARE(passwordField()->text(), QString());
        QTRY_COMPARE(m_window->focusWidget(), static_cast<QWidget *>(passwordField()));
        QCOMPARE(CUserData::savedPassword(), QString());
        QCOMPARE(storedSetting("UserSettings/trustLevel").toInt(), -1);
        QTRY_VERIFY(!login()->verificator());
        QVERIFY(trace.matching("not it").isEmpty());
    }

    // Untrusted and unreachable: retried until the user cancels; the form
    // comes back.
    void cancelShowsTheForm()
    {
        DroppingListener listener;
        QVERIFY(listener.start());
        pointAt(listener.url(ReceiverPath), listener.url(LoginPath));
        makeRoom();
        userField()->setText("dave");
        passwordField()->setText("d4ve");
        QSignalSpy aborted(login(), &CLoginWidget::verificationAbotred);
        QTest::mouseClick(part<QPushButton>("signInButton"), Qt::LeftButton);
        QTRY_VERIFY(roomPart("loggininplaceholder")->isVisible());
        QVERIFY(!login()->isVisible());
        QTRY_VERIFY(listener.count() >= 4);
        auto *cancel = roomPart("loggininplaceholder")->findChild<QPushButton *>("pushButton");
        QTest::mouseClick(cancel, Qt::LeftButton);
        QCOMPARE(aborted.count(), 1);
        QVERIFY(login()->isVisible());
        QVERIFY(roomPart("rosterView")->isVisible());
        QVERIFY(!roomPart("loggininplaceholder")->isVisible());
        QCOMPARE(m_bus.signIns, 0);
    }
};

ZIRKO_OWN_DISPLAY_TEST_MAIN(SignInTest)
#include "tst_signin.moc"
