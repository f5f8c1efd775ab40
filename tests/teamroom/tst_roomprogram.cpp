// The team room in the whole program, on a display of the test's own: a new
// user types the sign-in and answers the security warnings "Proceed anyway";
// the roster comes from prosody's groups file, members are slixmpp clients,
// links go to the recording xdg-open stub.
#include <QtTest>

#include "core/czirko.h"
#include "support/browserstub.h"
#include "support/clientprocess.h"
#include "support/clientsandbox.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"
#include "support/webapistandin.h"
#include "support/xmpppeers.h"
#include "teamserver.h"

namespace {
const char *const ReceiverPath = "/client/receiver/";
const char *const LoginPath = "/api/auth/v1/login";
const QString AlicePassword = TeamServer::alicePassword();
const QString MemberPassword = TeamServer::memberPassword();
const QString WarningTitle = QStringLiteral("Security warning - Zirko Team");
} // namespace

class RoomProgramTest : public QObject
{
    Q_OBJECT

    OwnDisplay m_display;
    ClientSandbox m_sandbox;
    WebApiStandIn m_server;
    TeamServer m_prosody;

    QString log() const { return m_sandbox.log(); }
    // The team room's and the chat connection's lines of the log, for a
    // failure message.
    QString trail() const
    {
        // The whole log goes with the artefacts.
        QFile copy(QStringLiteral(ZIRKO_BINARY_DIR "/test-artefacts/teamroom-client.log"));
        if (QDir().mkpath(QFileInfo(copy).path()) && copy.open(QIODevice::WriteOnly))
            copy.write(log().toUtf8());
        QStringList lines = log().split('\n').filter(
            QRegularExpression("CTeamRoom|CLoginWidget|CXmpp|ssl|Ssl|Security|CRoster|CGlobalNotificator"));
        return lines.mid(qMax(0, lines.size() - 40)).join('\n');
    }
    void preset(const QString &key, const QVariant &value)
    {
        ClientProcess::presetSetting(m_sandbox.configDir(), key, value);
    }
    QMap<QString, QString> stored() const
    {
        return TestSupport::readIniFile(m_sandbox.configDir() + QStringLiteral("/KVX.conf"));
    }
    // Answers an open security warning of the client as a user would: Tab
    // from "Details" to "Proceed anyway", then Space. The log tells whether
    // one is open.
    void answerWarnings(qint64 pid) const
    {
        const QString text = log();
        const int asked = text.count("CGlobalNotificator::displaySecurityWarning\n");
        const int answered = text.count("CGlobalNotificator::displaySecurityWarning : result");
        if (asked <= answered)
            return;
        const QString found = ClientProcess::xdotool({"search", "--onlyvisible", "--pid", QString::number(pid),
                                                      "--name", "^" + WarningTitle + "$"});
        const QString id = found.split('\n', Qt::SkipEmptyParts).value(0).trimmed();
        if (id.isEmpty())
            return;
        ClientProcess::xdotool({"windowactivate", "--sync", id});
        QTest::qWait(300);
        ClientProcess::xdotool({"key", "--window", id, "Tab", "space"});
        QTest::qWait(500);
    }
    // Runs the event loop until done() holds, answering warnings meanwhile.
    bool waitFor(qint64 pid, const std::function<bool()> &done, int timeoutMs = 30000) const
    {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > timeoutMs)
                return false;
            answerWarnings(pid);
            QTest::qWait(200);
        }
        return true;
    }
    bool logHas(qint64 pid, const QString &text, int timeoutMs = 30000) const
    {
        if (waitFor(pid, [&] { return log().contains(text); }, timeoutMs))
            return true;
        trail();
        return false;
    }
    QString grab(qulonglong window, const QString &name) const
    {
        const QString file = QStringLiteral(ZIRKO_BINARY_DIR "/test-artefacts/teamroom-%1.png").arg(name);
        QDir().mkpath(QFileInfo(file).path());
        QProcess import;
        import.start(QStringLiteral("import"), {"-window", QString::number(window), file});
        return import.waitForFinished(30000) && import.exitCode() == 0 ? file : QString();
    }

    // Starts the program and types the sign-in into its form.
    qulonglong startAndSignIn(ClientProcess &client)
    {
        client.start(m_sandbox.plainStart());
        const qulonglong window = ClientProcess::findWindow("Zirko Team", client.pid(), 60000);
        if (!window)
            return 0;
        // The form fills itself once the event loop runs; the start-up's
        // own requests may ask about the stand-in's certificate first.
        waitFor(client.pid(), [] { return false; }, 4000);
        const QString id = QString::number(window);
        ClientProcess::xdotool({"windowactivate", "--sync", id});
        QTest::qWait(500);
        // A restart may find the form filled from the last sign-in.
        ClientProcess::xdotool({"key", "ctrl+a"});
        ClientProcess::xdotool({"type", "--delay", "30", "alice"});
        ClientProcess::xdotool({"key", "Tab", "ctrl+a"});
        ClientProcess::xdotool({"type", "--delay", "30", AlicePassword});
        ClientProcess::xdotool({"key", "Return"});
        QTest::qWait(2000);
        grab(window, "typed");
        return window;
    }
    // Signed in with the roster shown.
    qulonglong signedIn(ClientProcess &client)
    {
        const qulonglong window = startAndSignIn(client);
        if (!window || !logHas(client.pid(), "CTeamRoomPrivate::_q_handleRosterEmpty : empty == false", 60000))
            return 0;
        return window;
    }
    // The Status menu's entry two up from its end: "Sign Out".
    static bool signOut(ClientProcess &client, qulonglong window)
    {
        return ClientProcess::chooseFromMenu(client.pid(), window, QPoint(25, 10), QStringLiteral("Up Up Return"), 1);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_display.isValid());
        QVERIFY2(m_prosody.startTeam(), qPrintable(m_prosody.errorString()));
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
        QVERIFY(m_server.setTeamRoomsList("acme"));
    }
    void init()
    {
        m_sandbox.reset();
        BrowserStub::clear();
        preset("General/confirmExit", false);
        preset("ZirkoServerTemplates/SnapshotPath", m_server.url(ReceiverPath).toString());
        preset("ZirkoServerTemplates/SessionIdPath", m_server.url(LoginPath).toString());
        preset("ZirkoServerTemplates/TeamRoomsPath", m_server.url("/api/team/v1").toString());
        preset("Zirko/server", "prod");
        preset("Jabber/server", "localhost");
        preset("Jabber/port", int(m_prosody.port()));
        preset("Jabber/domain", "localhost");
        preset("Jabber/serviceJid", "service@localhost");
    }

    // Sign-in, the roster, chat routing and Sign Out through the program.
    void signInChatAndSignOut()
    {
        ClientProcess client;
        const qulonglong window = signedIn(client);
        QVERIFY2(window, qPrintable(trail()));
        const qint64 pid = client.pid();
        QVERIFY(!grab(window, "roster").isEmpty());
        QVERIFY(m_prosody.log().contains("alice@localhost/TeamRoomClientOn" + CZirko::computerName()));
        QVERIFY(logHas(pid, "CTeamRoomPrivate::setChatStatus : status == Zirko::Available"));

        // A member's message: a conversation comes up, the focus stays.
        XmppContact m1, own, stranger;
        QVERIFY2(m1.start("m1@localhost/desk", MemberPassword, m_prosody.port()), qPrintable(m1.errorString()));
        ClientProcess::xdotool({"windowactivate", "--sync", QString::number(window)});
        QTest::qWait(500);
        const QString active = ClientProcess::xdotool({"getactivewindow"}).trimmed();
        QVERIFY(m1.sendMessage("alice@localhost", "hello alice"));
        QVERIFY(logHas(pid, "CAbstractConversationsManager::setMessage : conversation \"m1\" name \"John Smith\""));
        QVERIFY(ClientProcess::findWindow("John Smith", pid, 10000));
        QTest::qWait(500);
        QCOMPARE(ClientProcess::xdotool({"getactivewindow"}).trimmed(), active);

        // A copy of the user's own message from another resource.
        QVERIFY2(own.start("alice@localhost/phone", AlicePassword, m_prosody.port()), qPrintable(own.errorString()));
        QVERIFY(own.sendMessage("m2@localhost", "from my phone"));
        QVERIFY(logHas(pid, "CAbstractConversationsManager::setMessage : conversation \"m2\" name \"Alice Adams\""));

        // A stranger's message is only logged.
        QVERIFY2(stranger.start("stranger@localhost/x", MemberPassword, m_prosody.port()),
                 qPrintable(stranger.errorString()));
        QVERIFY(stranger.sendMessage("alice@localhost", "who am I"));
        QVERIFY(logHas(pid, ": index is invalid for jid stranger@localhost/x"));
        QVERIFY(!log().contains("conversation \"stranger\""));

        // Outage: prosody stops, the roster empties; back, the session
        // returns with a new roster and the chosen status.
        m_prosody.stop();
        QVERIFY(logHas(pid, "CTeamRoomPrivate::_q_handleClientDisconnected"));
        QVERIFY(!grab(window, "outage").isEmpty());
        QVERIFY2(m_prosody.start(), qPrintable(m_prosody.errorString()));
        QVERIFY(waitFor(pid, [this] { return log().count("CTeamRoomPrivate::_q_handleClientConnected") == 2; }, 60000));
        QVERIFY(waitFor(pid, [this] { return log().count("_q_handleRosterEmpty : empty == false") == 2; }, 30000));
        QVERIFY(waitFor(pid, [this] { return log().count("setChatStatus : status == Zirko::Available") >= 2; }));

        // Sign Out: exit request 1, the connection closed and not made again,
        // the form back.
        const int connects = m_prosody.log().count("Client connected");
        QVERIFY(signOut(client, window));
        QVERIFY(logHas(pid, "CTeamRoomPrivate::_q_handleSignoutAction : sign out"));
        QVERIFY(logHas(pid, "event type  ZirkoEvent::ExitRequest"));
        QTRY_VERIFY_WITH_TIMEOUT(m_prosody.log().count("Client disconnected") >= 1, 20000);
        QTest::qWait(5000);
        QCOMPARE(m_prosody.log().count("Client connected"), connects);
        QVERIFY(!grab(window, "signed-out").isEmpty());
        client.process().terminate();
        QVERIFY(client.waitForFinished());
    }

    // View > Sort By > "Last name": stored, the names drawn "Smith, John",
    // and applied again after a restart; a row's down arrow then opens that
    // member's work diary.
    void sortByLastNameSurvivesRestart()
    {
        const QRegularExpression lastName(QStringLiteral("sortBy == +CRosterFilterModel::LastName"));
        QString before;
        {
            ClientProcess client;
            const qulonglong window = signedIn(client);
            QVERIFY2(window, qPrintable(trail()));
            const QImage firstNames(grab(window, "sort-first-name"));
            QVERIFY(!firstNames.isNull());
            // Status, then Right to View: its first entry is Sort By; Right
            // opens it, Down to "Last name".
            QVERIFY(ClientProcess::chooseFromMenu(client.pid(), window, QPoint(25, 10),
                                                  QStringLiteral("Right Right Down Return"), 1));
            QVERIFY2(waitFor(client.pid(), [this] { return stored().value("CRosterView/sortBy") == "1"; }, 10000),
                     qPrintable(trail()));
            QVERIFY(log().contains(lastName));
            QTest::qWait(500);
            const QImage lastNames(grab(window, "sort-last-name"));
            QVERIFY(!lastNames.isNull());
            QVERIFY(lastNames != firstNames);
            client.process().terminate();
            QVERIFY(client.waitForFinished());
            before = log();
        }
        // This run's part of the log.
        const auto run = [&] {
            const QString text = log();
            return text.startsWith(before) ? text.mid(before.size()) : text;
        };
        ClientProcess client;
        const qulonglong window = startAndSignIn(client);
        QVERIFY2(window, qPrintable(trail()));
        QVERIFY2(waitFor(client.pid(), [&] { return run().contains("_q_handleRosterEmpty : empty == false"); }, 60000),
                 qPrintable(trail()));
        QVERIFY2(run().contains(lastName), qPrintable(trail()));
        QCOMPARE(stored().value("CRosterView/sortBy"), QStringLiteral("1"));

        QVERIFY(!grab(window, "row-arrow").isEmpty());
        // The first row's down arrow, "Major, Mary" by last name: its fourth
        // entry, "Work diary...", opens m2's page.
        QVERIFY(ClientProcess::chooseFromMenu(client.pid(), window, QPoint(43, 466),
                                              QStringLiteral("Down Down Down Down Return"), 1));
        QVERIFY2(BrowserStub::waitForCalls(1), qPrintable(trail()));
        QVERIFY2(BrowserStub::calls().at(0).contains("m2"), qPrintable(BrowserStub::calls().at(0)));
        client.process().terminate();
        QVERIFY(client.waitForFinished());
    }

    // A chat server's refusal of the log-in: the box with its text; after
    // a wrong password no new connection for a minute.
    void xmppErrorBoxes_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("watch");
        QTest::newRow("401") << "<error code='401' type='auth'><not-authorized "
                                "xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/></error>"
                             << "Xmpp error: The username or password you entered is incorrect" << true;
        QTest::newRow("503") << "<error code='503' type='cancel'><service-unavailable "
                                "xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/></error>"
                             << "Xmpp error: error code is 503" << false;
    }
    void xmppErrorBoxes()
    {
        QFETCH(QString, error);
        QFETCH(QString, text);
        QFETCH(bool, watch);
        QJsonArray steps = ScriptedXmppPeer::handshake();
        while (steps.size() > 10)
            steps.removeLast();
        steps.append(ScriptedXmppPeer::send("<iq type='error' id='${id}'>" + error + "</iq>"));
        ScriptedXmppPeer peer;
        QVERIFY2(peer.start(steps), qPrintable(peer.errorString()));
        preset("Jabber/port", int(peer.port()));
        ClientProcess client;
        QVERIFY2(startAndSignIn(client), qPrintable(trail()));
        const qint64 pid = client.pid();
        QVERIFY2(waitFor(pid, [&] { return ClientProcess::findWindow("Xmpp error", pid, 1) != 0; },
                         60000),
                 qPrintable(trail()));
        // The box's text is logged as it is shown.
        QVERIFY2(logHas(pid, "CTeamRoomPrivate::showError", 10000) && log().contains('"' + text + '"'),
                 qPrintable(trail()));
        if (watch) {
            const int connects = peer.count("connect");
            QVERIFY(connects >= 1);
            waitFor(pid, [] { return false; }, 60000);
            QCOMPARE(peer.count("connect"), connects);
        }
        client.process().terminate();
        QVERIFY(client.waitForFinished());
    }

    // "Busy" from the tray menu (here the desktop icon's menu, no tray on
    // this display): a member sees dnd, and the choice is stored.
    void busyFromTheTrayMenu()
    {
        ClientProcess client;
        QVERIFY2(signedIn(client), qPrintable(trail()));
        const qint64 pid = client.pid();
        QVERIFY(logHas(pid, "setChatStatus : status == Zirko::Available"));
        XmppContact m1;
        QVERIFY2(m1.start("m1@localhost/desk", MemberPassword, m_prosody.port()), qPrintable(m1.errorString()));
        const auto aliceShows = [&m1] {
            QStringList values;
            for (const QJsonObject &presence : m1.presences()) {
                if (presence.value("from").toString().startsWith("alice@localhost/"))
                    values << presence.value("show").toString();
            }
            return values;
        };
        const qulonglong icon = ClientProcess::desktopPixmap(pid);
        QVERIFY(icon);
        // "Move icon", "Team Room", "Chat"; Right opens it on "Available",
        // Down to "Busy".
        QVERIFY(ClientProcess::chooseFromMenu(pid, icon, QPoint(8, 8), QStringLiteral("Down Down Down Right Down Return")));
        QVERIFY2(logHas(pid, "setChatStatus : status == Zirko::Busy", 10000), qPrintable(trail()));
        QTRY_VERIFY_WITH_TIMEOUT(aliceShows().value(aliceShows().size() - 1) == QLatin1String("dnd"), 20000);
        QCOMPARE(stored().value("TeamRoom/chatStatus"), QStringLiteral("3"));
        client.process().terminate();
        QVERIFY(client.waitForFinished());
    }

    // Prosody refuses the password: the incorrect-password text, and no new
    // connection.
    void wrongChatPassword()
    {
        // The chat account's password differs from the marketplace's.
        QVERIFY2(m_prosody.addUser("alice", QStringLiteral("other")), qPrintable(m_prosody.errorString()));
        ClientProcess client;
        const qulonglong window = startAndSignIn(client);
        QVERIFY2(window, qPrintable(trail()));
        QVERIFY(logHas(client.pid(), "Xmpp error: The username or password you entered is incorrect", 60000)
                || ClientProcess::findWindow("Xmpp error", client.pid(), 30000));
        QVERIFY(ClientProcess::findWindow("Xmpp error", client.pid(), 30000));
        const int connects = m_prosody.log().count("Client connected");
        QTest::qWait(10000);
        QCOMPARE(m_prosody.log().count("Client connected"), connects);
        QVERIFY2(m_prosody.addUser("alice", AlicePassword), qPrintable(m_prosody.errorString()));
        client.process().terminate();
        QVERIFY(client.waitForFinished());
    }
};

QTEST_MAIN(RoomProgramTest)
#include "tst_roomprogram.moc"
