// Team-room chat through the whole program: a member's message opens a
// conversation without the focus, is shown literally and stored; the
// user's reply with its chat states; the member's typing line; "gone" on
// closing; the earlier conversation on reopening; the cascade of windows
// opened from the roster; a member without a team id; tabs and their menus.
#include <QtTest>

#include <QDir>
#include <QJsonDocument>
#include <QProcess>

#include "roomprogram.h"
#include "support/testsupport.h"
#include "support/xmpppeers.h"
#include "testpaths.h"

namespace {
const QString MemberPassword = TeamServer::memberPassword();
const QString Hello = QStringLiteral("h\u00e9llo <b>x</b>");
// In the tab window: a point of the first tab's text, and its close button.
const QPoint FirstTab(20, 12);
const QPoint FirstTabClose(115, 13);

QString historyFolder(const QString &jid)
{
    return QDir::homePath() + QStringLiteral("/.zirko/chat_history/alice/") + jid;
}

// The records of a partner's history files, as the python reader decodes
// them: "file", "time", "direction", "message".
QList<QJsonObject> records(const QString &jid)
{
    const QDir folder(historyFolder(jid));
    QStringList files;
    for (const QString &name : folder.entryList(QDir::Files, QDir::Name))
        files << folder.filePath(name);
    if (files.isEmpty())
        return {};
    QProcess python;
    python.start(QStringLiteral("python3"),
                 QStringList{TestPaths::sourceDir() + QStringLiteral("/tests/teamroom/history/read_history.py")} + files);
    python.waitForFinished(30000);
    QList<QJsonObject> result;
    for (const QByteArray &line : python.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty())
            result << QJsonDocument::fromJson(line).object();
    }
    return result;
}

bool hasRecord(const QString &jid, const QString &direction, const QString &message)
{
    for (const QJsonObject &record : records(jid)) {
        if (record.value("direction").toString() == direction && record.value("message").toString() == message)
            return true;
    }
    return false;
}

// The window's _NET_WM_STATE as xprop prints it.
QString windowState(qulonglong window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {"-id", QString::number(window), "_NET_WM_STATE"});
    xprop.waitForFinished(5000);
    return QString::fromLocal8Bit(xprop.readAllStandardOutput());
}

// What the member received from alice, in order: the body of a message,
// else "state:" and its chat state.
QStringList received(XmppContact &member)
{
    QStringList seen;
    for (const QJsonObject &message : member.allMessages()) {
        if (!message.value("from").toString().startsWith("alice@localhost"))
            continue;
        if (!message.value("body").toString().isEmpty())
            seen << message.value("body").toString();
        if (!message.value("state").toString().isEmpty())
            seen << "state:" + message.value("state").toString();
    }
    return seen;
}

// The available area of the screen, as the window manager announces it.
QRect workArea()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {"-root", "_NET_WORKAREA"});
    xprop.waitForFinished(5000);
    const QString text = QString::fromLocal8Bit(xprop.readAllStandardOutput());
    const QStringList values = text.mid(text.indexOf('=') + 1).split(',');
    if (values.size() < 4)
        return QRect();
    return QRect(values.at(0).toInt(), values.at(1).toInt(), values.at(2).toInt(), values.at(3).toInt());
}

} // namespace

class ChatProgramTest : public QObject, protected RoomProgram
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startPeers(&error, 0, true), qPrintable(error));
    }
    void init() { presetRoom(); }

    void conversationEndToEnd()
    {
        ClientProcess client;
        const qulonglong main = signedIn(client);
        QVERIFY2(main, qPrintable(trail()));
        const qint64 pid = client.pid();
        XmppContact m1;
        QVERIFY2(m1.start("m1@localhost/desk", MemberPassword, m_prosody.port()), qPrintable(m1.errorString()));
        ClientProcess::xdotool({"windowactivate", "--sync", QString::number(main)});
        QVERIFY(waitFor(pid, [&] { return ClientProcess::xdotool({"getactivewindow"}).trimmed() == QString::number(main); }, StepMs));

        // The member writes: a window under the member's name that leaves
        // the focus where it is and asks for attention; the text shown as
        // it is and stored.
        QVERIFY(m1.sendMessage("alice@localhost", Hello));
        const qulonglong chat = ClientProcess::findWindow("John Smith", pid, StepMs);
        QVERIFY2(chat, qPrintable(trail()));
        QCOMPARE(ClientProcess::xdotool({"getactivewindow"}).trimmed(), QString::number(main));
        QVERIFY2(waitFor(pid, [&] { return windowState(chat).contains("_NET_WM_STATE_DEMANDS_ATTENTION"); }, StepMs),
                 qPrintable(windowState(chat) + trail()));
        QVERIFY(waitFor(pid, [&] { return hasRecord("m1@localhost", "<", Hello); }, StepMs));
        QVERIFY(!grab(chat, "chat-literal").isEmpty());

        // The member types: the line under the view follows its states.
        const QStringList lines{"John Smith is typing a message...", "John Smith has stopped typing...",
                                "state line cleared"};
        const QStringList states{"composing", "paused", "active"};
        for (int i = 0; i < states.size(); ++i) {
            QVERIFY(m1.sendChatState("alice@localhost", states.at(i)));
            QVERIFY2(logHas(pid, lines.at(i), StepMs), qPrintable(trail()));
        }

        // The reply, typed and sent with Return: composing, the text, then
        // active reach the member; the history gains the outgoing record.
        ClientProcess::xdotool({"windowactivate", "--sync", QString::number(chat)});
        QVERIFY(waitFor(pid, [&] { return ClientProcess::xdotool({"getactivewindow"}).trimmed() == QString::number(chat); }, StepMs));
        ClientProcess::xdotool({"type", "--delay", "30", "my reply"});
        ClientProcess::xdotool({"key", "Return"});
        QVERIFY2(waitFor(pid, [&] { return received(m1).contains("state:active"); }, StepMs),
                 qPrintable(received(m1).join(", ")));
        const QStringList seen = received(m1);
        const int composing = seen.indexOf("state:composing");
        const int body = seen.indexOf("my reply");
        QVERIFY2(composing >= 0 && composing < body && body < seen.lastIndexOf("state:active"),
                 qPrintable(seen.join(", ")));
        QVERIFY(waitFor(pid, [&] { return hasRecord("m1@localhost", ">", "my reply"); }, StepMs));

        // Closing a conversation that had messages says "gone".
        ClientProcess::xdotool({"key", "Escape"});
        QVERIFY2(waitFor(pid, [&] { return received(m1).contains("state:gone"); }, StepMs),
                 qPrintable(received(m1).join(", ")));
        QVERIFY(waitFor(pid, [&] { return ClientProcess::windowsTitled("John Smith", pid) == 0; }, StepMs));

        // Reopened by the next message: the earlier conversation above it.
        QVERIFY(m1.sendMessage("alice@localhost", "second time"));
        const qulonglong again = ClientProcess::findWindow("John Smith", pid, StepMs);
        QVERIFY2(again, qPrintable(trail()));
        QVERIFY2(logHas(pid, "CMessageView::handleHistoryLoadingFinished : at [1] earlier conversation of", StepMs),
                 qPrintable(trail()));
        QVERIFY(waitFor(pid, [&] { return hasRecord("m1@localhost", "<", "second time"); }, StepMs));
        QVERIFY(!grab(again, "chat-reopened").isEmpty());

        // A stranger's chat states are only logged.
        XmppContact stranger;
        QVERIFY2(stranger.start("stranger@localhost/x", MemberPassword, m_prosody.port()),
                 qPrintable(stranger.errorString()));
        QVERIFY(stranger.sendChatState("alice@localhost", "composing"));
        QVERIFY2(logHas(pid, "index is invalid for jid stranger@localhost/x", StepMs), qPrintable(trail()));
        QVERIFY(!QDir(historyFolder("stranger@localhost")).exists());

        client.process().terminate();
        QVERIFY(client.waitForFinished());
    }

    // Conversations opened from the roster with a double click (so with the
    // focus) cascade from the available area's corner, 20 across and 30
    // down each. Nora Newman's group has no team key: her conversation
    // works like the others, and one line tells of her empty company id.
    void cascade()
    {
        ClientProcess client;
        const qulonglong main = signedIn(client);
        QVERIFY2(main, qPrintable(trail()));
        const qint64 pid = client.pid();
        const QString id = QString::number(main);
        ClientProcess::xdotool({"windowsize", "--sync", id, "430", "900"});
        QVERIFY(waitFor(pid, [&] { return ClientProcess::windowGeometry(main).height() >= 800; }, StepMs));
        const QRect area = workArea();
        QVERIFY(area.isValid());
        // Online, so that her row shows under "Freelancers" (the web API
        // tells nothing of her).
        const QRect herRow(0, 615, 430, 100);
        const QImage without = QImage(grab(main, "cascade-roster")).copy(herRow);
        XmppContact m3;
        QVERIFY2(m3.start("m3@localhost/desk", MemberPassword, m_prosody.port()), qPrintable(m3.errorString()));
        QVERIFY2(waitFor(pid, [&] { return QImage(grab(main, "cascade-roster")).copy(herRow) != without; }, StepMs),
                 qPrintable(trail()));
        // The rows by first name: John Smith and Mary Major of the team,
        // then Nora Newman under "Freelancers".
        const QStringList names{"John Smith", "Mary Major", "Nora Newman"};
        const QList<int> rows{420, 521, 640};
        for (int i = 0; i < names.size(); ++i) {
            ClientProcess::movePointer(main, QPoint(200, rows.at(i)));
            ClientProcess::xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
            const qulonglong chat = ClientProcess::findWindow(names.at(i), pid, StepMs);
            QVERIFY2(chat, qPrintable(names.at(i) + '\n' + trail()));
            const QPoint expected = area.topLeft() + QPoint(20 * i, 30 * i);
            QVERIFY2(waitFor(pid, [&] { return ClientProcess::windowGeometry(chat, true).topLeft() == expected; }, StepMs),
                     qPrintable(QStringLiteral("%1 at %2,%3")
                                    .arg(names.at(i))
                                    .arg(ClientProcess::windowGeometry(chat, true).x())
                                    .arg(ClientProcess::windowGeometry(chat, true).y())));
        }
        QVERIFY(m3.sendMessage("alice@localhost", "no team key"));
        QVERIFY2(waitFor(pid, [&] { return hasRecord("m3@localhost", "<", "no team key"); }, StepMs), qPrintable(trail()));
        QCOMPARE(log().count("company id of m3 is empty"), 1);
        QCOMPARE(log().count("company id of"), 1);
        client.process().terminate();
        QVERIFY(client.waitForFinished());
    }

    // With tabs: members writing give one window with a tab each. A right
    // press on a tab opens that conversation's Options menu; its Close ends
    // that conversation ("gone" to its member) and takes its tab, the window
    // stays while one tab is left, and closing the last one closes it. The
    // tab's close button down to one tab turns the last conversation back
    // into a window of its own, with its menu bar.
    void tabs()
    {
        preset("Conversations/conversationView", "tabs");
        // A warning about a stand-in's certificate may come up at any time
        // while the roster loads; over a tab's menu it takes the keys.
        preset("Advanced/General/displaySecurityWarnings", false);
        ClientProcess client;
        QVERIFY2(signedIn(client), qPrintable(trail()));
        const qint64 pid = client.pid();
        XmppContact m1, m2, m3;
        QVERIFY2(m1.start("m1@localhost/desk", MemberPassword, m_prosody.port()), qPrintable(m1.errorString()));
        QVERIFY2(m2.start("m2@localhost/desk", MemberPassword, m_prosody.port()), qPrintable(m2.errorString()));
        QVERIFY2(m3.start("m3@localhost/desk", MemberPassword, m_prosody.port()), qPrintable(m3.errorString()));
        QVERIFY(m1.sendMessage("alice@localhost", "first"));
        QVERIFY2(ClientProcess::findWindow("John Smith", pid, StepMs), qPrintable(trail()));
        QVERIFY(m2.sendMessage("alice@localhost", "second"));
        QVERIFY2(logHas(pid, "CTabsConversationsManager::widgetAdded : at [1] tabs == 2", StepMs), qPrintable(trail()));
        QVERIFY(m3.sendMessage("alice@localhost", "third"));
        QVERIFY2(logHas(pid, "CTabsConversationsManager::widgetAdded : at [1] tabs == 3", StepMs), qPrintable(trail()));
        // One window, titled by its current tab, holds all three.
        QCOMPARE(ClientProcess::windowsTitled("Mary Major", pid), 0);
        QCOMPARE(ClientProcess::windowsTitled("Nora Newman", pid), 0);
        const qulonglong tabs = ClientProcess::findWindow("John Smith", pid, 1000);
        QVERIFY(tabs);
        QVERIFY(!grab(tabs, "chat-tabs").isEmpty());

        // The first tab's menu, Up to its last entry "Close", three times:
        // each closes the conversation of the tab that is first by then.
        XmppContact *const members[] = {&m1, &m2, &m3};
        for (XmppContact *member : members) {
            const QString name = member == &m1 ? "John Smith" : member == &m2 ? "Mary Major" : "Nora Newman";
            QVERIFY2(ClientProcess::chooseFromMenu(pid, tabs, FirstTab, QStringLiteral("Up Return")),
                     qPrintable(name + '\n' + trail()));
            QVERIFY2(waitFor(pid, [&] { return received(*member).contains("state:gone"); }, StepMs),
                     qPrintable(name + ": " + received(*member).join(", ")));
            if (member != &m3) {
                // No window of its own for what is left: the tab window goes on.
                QVERIFY(ClientProcess::windowsOf(pid, true).contains(tabs));
                QCOMPARE(ClientProcess::windowsTitled(name, pid), 0);
            }
        }
        QVERIFY(waitFor(pid, [&] { return !ClientProcess::windowsOf(pid, false).contains(tabs); }, StepMs));
        QCOMPARE(ClientProcess::windowsTitled("Nora Newman", pid), 0);

        // Again two tabs; the first one's close button leaves Mary Major's
        // conversation as a window of its own with its menu bar.
        QVERIFY(m1.sendMessage("alice@localhost", "once more"));
        QVERIFY2(ClientProcess::findWindow("John Smith", pid, StepMs), qPrintable(trail()));
        QVERIFY(m2.sendMessage("alice@localhost", "me too"));
        const int added = log().count("CTabsConversationsManager::widgetAdded : at [1] tabs == 2");
        QVERIFY2(waitFor(pid, [&] { return log().count("CTabsConversationsManager::widgetAdded : at [1] tabs == 2") == 2; }, StepMs),
                 qPrintable(QString::number(added) + trail()));
        const qulonglong again = ClientProcess::findWindow("John Smith", pid, StepMs);
        QVERIFY(again);
        QVERIFY(!grab(again, "chat-tabs-again").isEmpty());
        const QString menuShown = QStringLiteral("CConversationWidget::setMenuVisible : visible == true");
        const int shownBefore = log().count(menuShown);
        ClientProcess::click(again, FirstTabClose, 1);
        QVERIFY2(waitFor(pid, [&] { return received(m1).count("state:gone") == 2; }, StepMs),
                 qPrintable(received(m1).join(", ") + trail()));
        const qulonglong alone = ClientProcess::findWindow("Mary Major", pid, StepMs);
        QVERIFY2(alone && alone != again, qPrintable(trail()));
        QVERIFY(waitFor(pid, [&] { return !ClientProcess::windowsOf(pid, false).contains(again); }, StepMs));
        QVERIFY2(log().count(menuShown) > shownBefore, qPrintable(trail()));
        QVERIFY(!grab(alone, "chat-tab-alone").isEmpty());
        client.process().terminate();
        QVERIFY(client.waitForFinished());
    }

    // A 250 KiB message just under the server's stanza limit: shown and
    // stored whole.
    void largeMessage()
    {
        ClientProcess client;
        QVERIFY2(signedIn(client), qPrintable(trail()));
        const qint64 pid = client.pid();
        XmppContact m2;
        QVERIFY2(m2.start("m2@localhost/desk", MemberPassword, m_prosody.port()), qPrintable(m2.errorString()));
        QString text;
        for (int i = 0; text.size() < 250 * 1024; ++i)
            text += QStringLiteral("line %1 of a long message\n").arg(i, 6, 10, QLatin1Char('0'));
        text.truncate(250 * 1024);
        QVERIFY(m2.sendMessage("alice@localhost", text));
        QVERIFY2(ClientProcess::findWindow("Mary Major", pid, StepMs), qPrintable(trail()));
        QVERIFY2(waitFor(pid, [&] { return hasRecord("m2@localhost", "<", text); }, StepMs), qPrintable(trail()));
        // Still answering: the member's next message comes in too.
        QVERIFY(m2.sendMessage("alice@localhost", "after the long one"));
        QVERIFY(waitFor(pid, [&] { return hasRecord("m2@localhost", "<", "after the long one"); }, StepMs));
        client.process().terminate();
        QVERIFY(client.waitForFinished());
    }
};

QTEST_MAIN(ChatProgramTest)
#include "tst_chatprogram.moc"
