// The team room in the whole program: sign-in, chat routing, outage, Sign
// Out, Sort By, chat server refusals and the chat status from the tray menu.
#include <QtTest>

#include "core/czirko.h"
#include "roomprogram.h"
#include "support/browserstub.h"
#include "support/testsupport.h"
#include "support/xmpppeers.h"

namespace {
const QString AlicePassword = TeamServer::alicePassword();
const QString MemberPassword = TeamServer::memberPassword();
} // namespace

class RoomProgramTest : public QObject, protected RoomProgram
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startPeers(&error), qPrintable(error));
    }
    void init() { presetRoom(); }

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
        // A warning about a stand-in's certificate may come up at any time
        // while the roster loads; over an open menu it takes the keys.
        preset("Advanced/General/displaySecurityWarnings", false);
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
        ScriptedXmppPeer peer;
        QVERIFY2(peer.start(ScriptedXmppPeer::refusedLogin(error)), qPrintable(peer.errorString()));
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
        // A warning about a stand-in's certificate may come up at any time
        // while the roster loads; over an open menu it takes the keys.
        preset("Advanced/General/displaySecurityWarnings", false);
        ClientProcess client;
        QVERIFY2(signedIn(client), qPrintable(trail()));
        const qint64 pid = client.pid();
        QVERIFY(logHas(pid, "setChatStatus : status == Zirko::Available"));
        XmppContact m1;
        QVERIFY2(m1.start("m1@localhost/desk", MemberPassword, m_prosody.port()), qPrintable(m1.errorString()));
        const qulonglong icon = ClientProcess::desktopPixmap(pid);
        QVERIFY(icon);
        // "Move icon", "Team Room", "Chat"; Right opens it on "Available",
        // Down to "Busy".
        QVERIFY(ClientProcess::chooseFromMenu(pid, icon, QPoint(8, 8), QStringLiteral("Down Down Down Right Down Return")));
        QVERIFY2(logHas(pid, "setChatStatus : status == Zirko::Busy", 10000), qPrintable(trail()));
        QTRY_VERIFY_WITH_TIMEOUT(aliceShows(m1).value(aliceShows(m1).size() - 1) == QLatin1String("dnd"), 20000);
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
