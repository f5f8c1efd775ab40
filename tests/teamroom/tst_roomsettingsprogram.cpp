// The team room in the whole program, driven by its settings: the idle
// watcher's threshold on this test's display turns the chat status to Away
// and back, and a development server's settings lead the chat connection to
// prosody.
#include <QtTest>

#include "core/czirko.h"
#include "roomprogram.h"
#include "support/xmpppeers.h"

namespace {
// Long enough for a member to sign in after the pointer moved, short enough
// to wait for.
const int IdleMs = 10000;
} // namespace

class RoomSettingsProgramTest : public QObject, protected RoomProgram
{
    Q_OBJECT

    // Real input on the display: the server's idle time starts again.
    static void movePointer(int x)
    {
        ClientProcess::xdotool({"mousemove", QString::number(x), "300"});
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startPeers(&error), qPrintable(error));
    }
    void init() { presetRoom(); }

    // Idle sends Away without storing it; input ends the idle and sends the
    // stored choice (Busy, so that it differs from the default) again.
    void idleSendsAwayAndInputRestores()
    {
        preset("Zirko/idleInterval", IdleMs);
        preset("TeamRoom/chatStatus", 3);
        ClientProcess client;
        QVERIFY2(signedIn(client), qPrintable(trail()));
        const qint64 pid = client.pid();
        QVERIFY(logHas(pid, "idle after " + QString::number(IdleMs) + " ms"));
        // Active from here: the member's first view of alice is the stored
        // choice, Away follows once the threshold passes without input.
        movePointer(200);
        XmppContact m1;
        QVERIFY2(m1.start("m1@localhost/desk", TeamServer::memberPassword(), m_prosody.port()),
                 qPrintable(m1.errorString()));
        QVERIFY2(waitFor(pid, [&] { return aliceShows(m1).value(aliceShows(m1).size() - 1) == "away"; }, IdleMs + 30000),
                 qPrintable(aliceShows(m1).join(',') + '\n' + trail()));
        QCOMPARE(aliceShows(m1).value(0), QStringLiteral("dnd"));
        QCOMPARE(stored().value("TeamRoom/chatStatus"), QStringLiteral("3"));

        const int sent = aliceShows(m1).size();
        movePointer(400);
        QVERIFY2(waitFor(pid, [&] { return aliceShows(m1).mid(sent).contains("dnd"); }, 20000),
                 qPrintable(aliceShows(m1).join(',') + '\n' + trail()));
        QCOMPARE(stored().value("TeamRoom/chatStatus"), QStringLiteral("3"));
        client.process().terminate();
        QVERIFY(client.waitForFinished());
    }

    // Development server 1 with a base port: the chat host comes from the
    // "{n}" template and the port from "{port+4}"; the production port
    // leads nowhere.
    void developmentServerReachesProsody()
    {
        preset("Zirko/server", "dev1");
        preset("Zirko/port", int(m_prosody.port()) - 4);
        preset("Jabber/devserver", "127.0.0.{n}");
        preset("Jabber/devport", "{port+4}");
        preset("Jabber/port", 1);
        ClientProcess client;
        QVERIFY2(signedIn(client), qPrintable(trail()));
        QVERIFY2(log().contains(QStringLiteral("CXmppConfiguration ( alice 127.0.0.1 localhost TeamRoomClientOn%1 %2 ")
                                    .arg(CZirko::computerName())
                                    .arg(m_prosody.port())),
                 qPrintable(trail()));
        QVERIFY(m_prosody.log().contains("alice@localhost/TeamRoomClientOn" + CZirko::computerName()));
        client.process().terminate();
        QVERIFY(client.waitForFinished());
    }
};

QTEST_MAIN(RoomSettingsProgramTest)
#include "tst_roomsettingsprogram.moc"
