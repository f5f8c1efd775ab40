// The member rules and the roster's links in the whole program: a rule in
// the user's rules file shows its notice, plays the installed sound and
// opens the chat; a member's webcam link to a local file opens nothing.
#include <QtTest>

#include "core/czirko.h"
#include "roomprogram.h"
#include "support/browserstub.h"
#include "support/pulseserver.h"
#include "support/xmpppeers.h"
#include "teamroom/crosternotification.h"
#include "testpaths.h"

namespace {
// The rules file of the signed-in user, alice, in the program's storage
// folder under the temporary HOME that the program shares with the test.
QString rulesFile()
{
    return CZirko::location(CZirko::ServiceLocation) + QStringLiteral("/alice.notifications_data");
}

bool writeRule(const QString &userId, const CRosterNotification &rule)
{
    QDir().mkpath(QFileInfo(rulesFile()).path());
    QFile file(rulesFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QDataStream out(&file);
    out.setVersion(CZirko::dataStreamVersion());
    out << CRosterNotificationPair(userId, rule);
    return out.status() == QDataStream::Ok;
}
} // namespace

class RoomRulesProgramTest : public QObject, protected RoomProgram
{
    Q_OBJECT
    // First, so that the program started later plays into it.
    PulseServer m_pulse;

private slots:
    void initTestCase()
    {
        QVERIFY2(m_pulse.isValid(), "the test's own PulseAudio did not start");
        QString error;
        QVERIFY2(startPeers(&error), qPrintable(error));
    }
    void init()
    {
        presetRoom();
        QVERIFY(m_server.clearRules());
        QFile::remove(rulesFile());
    }

    // "Signs on" with "Popup a message" and "Play sound": Mary Major coming
    // online brings up the notice and the installed sound; its Chat button
    // opens her conversation.
    void ruleShowsNoticeAndPlaysSound()
    {
        using R = CRosterNotification;
        QVERIFY(writeRule("m2", R(R::SignsOn, R::PopupMessage | R::PlaySound, true)));
        QVERIFY(m_pulse.watchStreams());
        ClientProcess client;
        QVERIFY2(signedIn(client), qPrintable(trail()));
        const qint64 pid = client.pid();
        // The rules are read once the team's activity records are in.
        QVERIFY2(logHas(pid, ": notifications size = 1"), qPrintable(trail()));
        QVERIFY(logHas(pid, ": create notifications model"));
        const int streams = m_pulse.streamsStarted();

        XmppContact m2;
        QVERIFY2(m2.start("m2@localhost/desk", TeamServer::memberPassword(), m_prosody.port()),
                 qPrintable(m2.errorString()));
        QVERIFY2(logHas(pid, "CRosterViewPrivate::showNotice : \"Mary Major is Online\""), qPrintable(trail()));
        const qulonglong notice = ClientProcess::findWindow("Mary Major - Zirko Team", pid, 10000);
        QVERIFY(notice);

        // The sound: the file the program installed, played into our server.
        const QString sound = CZirko::location(CZirko::ServiceLocation) + "/sounds/IncomingMessage.wav";
        QVERIFY(QFile::exists(sound));
        QVERIFY2(logHas(pid, "CRosterViewPrivate::_q_playSound : \"" + sound + '"', 10000), qPrintable(trail()));
        QTRY_VERIFY_WITH_TIMEOUT(m_pulse.streamsStarted() > streams, 10000);
        QVERIFY(!log().contains("Player error"));
        QVERIFY(!grab(notice, "rule-notice").isEmpty());

        // Chat is the notice's default button.
        QVERIFY(ClientSandbox::pressUntil(notice, "Return", [&] {
            return log().contains("CAbstractConversationsManager::startConversation : user id \"m2\" activate true");
        }));
        QVERIFY(ClientProcess::findWindow("Mary Major", pid, 10000));
        QCOMPARE(ClientProcess::windowsTitled("Mary Major - Zirko Team", pid), 0);
        client.process().terminate();
        QVERIFY(client.waitForFinished());
    }

    // Mary Major's activity record gives her webcam the link
    // file:///etc/passwd: a click on her webcam picture is refused, no
    // program is asked to open it.
    void webcamLinkToAFileOpensNothing()
    {
        // The picture loader takes no certificate it does not know: her
        // thumbnail comes from a plain stand-in, the rest of her record as
        // the team room's fixture has it.
        WebApiStandIn pictures;
        QVERIFY2(pictures.start(WebApiStandIn::defaultNames(), true), qPrintable(pictures.errorString()));
        QString room = ClientSandbox::readText(TestPaths::supportDir() + QStringLiteral("/data/teamrooms/room-acme.xml"));
        QVERIFY(room.contains("<webcam_url>file:///etc/passwd</webcam_url>"));
        room.replace("${base}", pictures.url("").toString());
        QVERIFY(m_server.addRule({{"path", "/api/team/v1/teamrooms/acme.xml"},
                                  {"body", room},
                                  {"content_type", "text/xml"}}));
        // By last name she is the first row, her snapshot in view.
        preset("CRosterView/sortBy", 1);
        ClientProcess client;
        const qulonglong window = signedIn(client);
        QVERIFY2(window, qPrintable(trail()));
        const qint64 pid = client.pid();
        const QString refused = "CZirkoService: refused to open a link with scheme \"file\"";
        // Her webcam thumbnail sits on the top left corner of her snapshot;
        // until it has come, a click there hits nothing.
        bool clicked = false;
        for (int attempt = 0; attempt < 20 && !clicked; ++attempt) {
            // A pointer already in place would keep xdotool waiting.
            ClientProcess::click(window, QPoint(330 + attempt % 2, 425), 1);
            clicked = waitFor(pid, [&] { return log().contains(refused); }, 1000);
        }
        QVERIFY(!grab(window, "webcam-click").isEmpty());
        QVERIFY2(clicked, qPrintable(trail()));
        QTest::qWait(1000);
        QVERIFY2(BrowserStub::calls().isEmpty(), qPrintable(BrowserStub::calls().join('\n')));
        client.process().terminate();
        QVERIFY(client.waitForFinished());
    }
};

QTEST_MAIN(RoomRulesProgramTest)
#include "tst_roomrulesprogram.moc"
