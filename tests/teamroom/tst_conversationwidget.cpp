#include <QtTest>

#include <QAccessible>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTextBlock>
#include <QToolButton>

#include "account/cuserdata.h"
#include "core/configv2.h"
#include "core/czirko.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"
#include "shownlines.h"
#include "teamroom/cconversationwidget.h"
#include "teamroom/cmessageedit.h"
#include "teamroom/cmessageview.h"
#include "teamroom/history/chistorywriter.h"
#include "teamroom/history/historypage.h"
#include "teamroom/history/jidhistorypath.h"
#include "teamroom/history/messageformat.h"
#include "testpaths.h"

#include <memory>

using ChatStates = QList<CXmppChatState::State>;

namespace {
const QString Partner = QStringLiteral("bob@localhost");

QString folder()
{
    return jidHistoryPath(Partner);
}

QStringList historyFiles()
{
    QStringList files;
    const QStringList names = QDir(folder()).entryList(QDir::Files, QDir::Name);
    for (const QString &name : names)
        files << folder() + QLatin1Char('/') + name;
    return files;
}

// The records as the python struct reader reads them.
QList<QJsonObject> records(const QStringList &files)
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 QStringList{TestPaths::sourceDir() + QStringLiteral("/tests/teamroom/history/read_history.py")} + files);
    python.waitForFinished(30000);
    QList<QJsonObject> result;
    const QList<QByteArray> lines = python.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        if (!line.isEmpty())
            result << QJsonDocument::fromJson(line).object();
    }
    if (python.exitCode() != 0)
        qWarning() << python.readAllStandardError();
    return result;
}

ChatStates chatStates(const QSignalSpy &spy)
{
    ChatStates result;
    for (const QList<QVariant> &arguments : spy)
        result << arguments.at(0).value<CXmppChatState>().state();
    return result;
}

std::unique_ptr<CConversationWidget> conversation()
{
    auto widget = std::make_unique<CConversationWidget>();
    widget->setFriendJid(Partner);
    widget->setResourcesList({QStringLiteral("desk"), QStringLiteral("phone")});
    widget->setFriendUserName(QStringLiteral("Bob"));
    return widget;
}

template<typename T>
T *part(CConversationWidget &widget, const char *name)
{
    return widget.findChild<T *>(QLatin1String(name));
}

CXmppMessage received(const QString &from, const QString &body, const QDateTime &stamp = QDateTime())
{
    CXmppMessage message(CXmppJid(QStringLiteral("alice@localhost/desk")), CXmppJid(from), body);
    if (stamp.isValid()) {
        message.setDelayed(true);
        message.setStamp(stamp);
    }
    return message;
}

QDateTime utc(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

// The conversation's "Send to" menu.
QMenu *sendToMenu(CConversationWidget &widget)
{
    for (QAction *action : widget.menu()->actions()) {
        if (action->menu() && action->text() == QStringLiteral("Send to"))
            return action->menu();
    }
    return nullptr;
}

// The links of a document as "text -> target", one entry per run of text
// that leads to one target.
QStringList links(const QTextDocument *document)
{
    QStringList found;
    QString text, href;
    const auto flush = [&] {
        if (!href.isEmpty())
            found << text + QStringLiteral(" -> ") + href;
        text.clear();
        href.clear();
    };
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QString target = fragment.charFormat().isAnchor() ? fragment.charFormat().anchorHref() : QString();
            if (target != href)
                flush();
            href = target;
            text += fragment.text();
        }
        flush();
    }
    return found;
}
} // namespace

class ConversationWidgetTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
        TestSupport::storeSetting(QStringLiteral("Jabber/domain"), QStringLiteral("localhost"));
        CUserData::setUserIdReceived(QStringLiteral("alice"));
        CUserData::setUserName(QStringLiteral("Alice Adams"));
        CZirko::createLocations();
    }

    void init()
    {
        QDir(folder()).removeRecursively();
        TestSupport::storeSetting(QStringLiteral("Conversations/Ctrl_Enter_action"), QStringLiteral("insertNewLine"));
    }

    // Typing sends composing once and paused after 5 s; Return sends the
    // text to the bare address, stores it as the user's and sends active.
    void typingAndSending()
    {
        auto widget = conversation();
        auto *edit = part<CMessageEdit>(*widget, "messageEdit");
        QSignalSpy states(widget.get(), &CConversationWidget::chatStateSendRequest);
        QSignalSpy sent(widget.get(), &CConversationWidget::messageSendRequest);
        QTest::keyClicks(edit, QStringLiteral("hi"));
        QTest::keyClicks(edit, QStringLiteral("!!"));
        QCOMPARE(chatStates(states), ChatStates{CXmppChatState::Composing});
        QTRY_COMPARE_WITH_TIMEOUT(chatStates(states).size(), 2, CMessageEdit::PauseMs + 5000);
        QCOMPARE(chatStates(states).last(), CXmppChatState::Paused);

        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(sent.count(), 1);
        const CXmppMessage message = sent.first().first().value<CXmppMessage>();
        QCOMPARE(message.to().full(), Partner);
        QCOMPARE(message.body(), QStringLiteral("hi!!"));
        QCOMPARE(chatStates(states), (ChatStates{CXmppChatState::Composing, CXmppChatState::Paused,
                                                 CXmppChatState::Composing, CXmppChatState::Active}));
        for (const QList<QVariant> &arguments : states)
            QCOMPARE(arguments.first().value<CXmppChatState>().to().full(), Partner);
        QVERIFY(edit->toPlainText().isEmpty());

        const QList<QJsonObject> stored = records(historyFiles());
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().value("direction").toString(), QStringLiteral(">"));
        QCOMPARE(stored.first().value("message").toString(), QStringLiteral("hi!!"));
        const QString text = shownLines(part<CMessageView>(*widget, "messageView"));
        QVERIFY2(text.contains(QStringLiteral("Alice Adams: hi!!")), qPrintable(text));
    }

    void chatStateSendRule_data()
    {
        using S = CMessageEdit;
        using C = CXmppChatState;
        QTest::addColumn<QList<int>>("reported");
        QTest::addColumn<QList<int>>("sent");
        QTest::newRow("composing once a run") << QList<int>{S::Composing, S::Composing, S::Composing}
                                              << QList<int>{C::Composing};
        QTest::newRow("paused again and again") << QList<int>{S::Composing, S::Paused, S::Paused, S::Paused}
                                                << QList<int>{C::Composing, C::Paused, C::Paused, C::Paused};
        QTest::newRow("cleared again and again") << QList<int>{S::Cleared, S::Cleared, S::Composing, S::Cleared, S::Cleared}
                                                 << QList<int>{C::Active, C::Active, C::Composing, C::Active, C::Active};
        QTest::newRow("composing after a pause") << QList<int>{S::Composing, S::Paused, S::Composing, S::Composing}
                                                 << QList<int>{C::Composing, C::Paused, C::Composing};
    }
    // Only a repeated composing is held back; every paused and cleared
    // report goes out, repeats included.
    void chatStateSendRule()
    {
        QFETCH(QList<int>, reported);
        QFETCH(QList<int>, sent);
        auto widget = conversation();
        QSignalSpy states(widget.get(), &CConversationWidget::chatStateSendRequest);
        for (int state : reported)
            widget->handleStateChanged(CMessageEdit::State(state));
        QList<int> actual;
        for (CXmppChatState::State state : chatStates(states))
            actual << int(state);
        QCOMPARE(actual, sent);
    }

    // "Ctrl_Enter_action" is read at every press: a line break by default,
    // the send with "sendsTypedMessage"; plain Return always sends.
    void ctrlReturn()
    {
        auto widget = conversation();
        auto *edit = part<CMessageEdit>(*widget, "messageEdit");
        QSignalSpy sent(widget.get(), &CConversationWidget::messageSendRequest);
        QTest::keyClicks(edit, QStringLiteral("one"));
        QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(sent.count(), 0);
        QCOMPARE(edit->toPlainText(), QStringLiteral("one\n"));
        TestSupport::storeSetting(QStringLiteral("Conversations/Ctrl_Enter_action"),
                                  QStringLiteral("sendsTypedMessage"));
        QTest::keyClicks(edit, QStringLiteral("two"));
        QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(sent.count(), 1);
        QCOMPARE(sent.first().first().value<CXmppMessage>().body(), QStringLiteral("one\ntwo"));
    }

    // Blanks are not sent, nor is anything while the chat is down; the text
    // stays in the edit.
    void notSent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("connected");
        QTest::newRow("blanks and breaks") << " \n \t" << true;
        QTest::newRow("disconnected") << "hello" << false;
    }
    void notSent()
    {
        QFETCH(QString, text);
        QFETCH(bool, connected);
        auto widget = conversation();
        widget->setConnected(connected);
        auto *edit = part<CMessageEdit>(*widget, "messageEdit");
        QSignalSpy sent(widget.get(), &CConversationWidget::messageSendRequest);
        edit->setPlainText(text);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(sent.count(), 0);
        QCOMPARE(edit->toPlainText(), text);
        QVERIFY(historyFiles().isEmpty());
    }

    void incoming_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QDateTime>("stamp");
        QTest::addColumn<bool>("stampNamesFile");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("warning");
        const QDateTime none;
        QTest::newRow("live") << "bob@localhost/desk" << none << false << "<" << QString();
        QTest::newRow("delayed") << "bob@localhost/desk" << utc(1577934245) << true << "<" << QString();
        QTest::newRow("own copy from another resource") << "alice@localhost/phone" << none << false << ">"
                                                        << QString();
        QTest::newRow("namesake on another domain") << "alice@elsewhere.example/x" << none << false << "<"
                                                    << QString();
        QTest::newRow("stamp before 1970") << "bob@localhost/desk" << utc(-1) << false << "<" << "out of range";
        QTest::newRow("stamp past 2106") << "bob@localhost/desk" << utc(4294967296LL) << false << "<"
                                         << "out of range";
    }
    // The first message names the file by its time: the delivery stamp when
    // it has a usable one. Own copies are stored as the user's but shown as
    // they came.
    void incoming()
    {
        QFETCH(QString, from);
        QFETCH(QDateTime, stamp);
        QFETCH(bool, stampNamesFile);
        QFETCH(QString, direction);
        QFETCH(QString, warning);
        auto widget = conversation();
        TraceCapture trace;
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        widget->setMessage(QStringLiteral("Bob"), received(from, QStringLiteral("hello"), stamp));
        widget->setMessage(QStringLiteral("Bob"), received(from, QStringLiteral("again")));
        const qint64 after = QDateTime::currentSecsSinceEpoch();

        const QStringList files = historyFiles();
        QCOMPARE(files.size(), 1);
        const qint64 named = QFileInfo(files.first()).fileName().toLongLong();
        if (stampNamesFile) {
            QCOMPARE(named, stamp.toSecsSinceEpoch());
        } else {
            QVERIFY(named >= before && named <= after);
        }
        const QList<QJsonObject> stored = records(files);
        QCOMPARE(stored.size(), 2);
        QCOMPARE(qint64(stored.first().value("time").toDouble()), named);
        for (const QJsonObject &record : stored)
            QCOMPARE(record.value("direction").toString(), direction);
        QCOMPARE(trace.contains(QStringLiteral("out of range")), !warning.isEmpty());

        auto *view = part<CMessageView>(*widget, "messageView");
        // Shown as it came, under the name given: never as the user's line.
        QVERIFY(!shownLines(view).contains(QStringLiteral("Alice Adams")));
        QVERIFY(shownLines(view).contains(QStringLiteral("Bob: hello\n")));
    }

    void chatStateLine_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("line");
        const QString name = QStringLiteral("&lt;b&gt;x&lt;/b&gt; ");
        QTest::newRow("composing") << int(CXmppChatState::Composing) << name + "is typing a message...";
        QTest::newRow("paused") << int(CXmppChatState::Paused) << name + "has stopped typing...";
        QTest::newRow("gone") << int(CXmppChatState::Gone) << name + "left the conversation.";
        QTest::newRow("active") << int(CXmppChatState::Active) << QString();
        QTest::newRow("inactive") << int(CXmppChatState::Inactive) << QString();
    }
    // The partner's name is shown as text, never as markup.
    void chatStateLine()
    {
        QFETCH(int, state);
        QFETCH(QString, line);
        auto widget = conversation();
        auto *label = part<QLabel>(*widget, "chatStateLabel");
        widget->setChatState(QStringLiteral("<b>x</b>"), CXmppChatState(CXmppJid(), CXmppJid(), CXmppChatState::Composing));
        widget->setChatState(QStringLiteral("<b>x</b>"),
                             CXmppChatState(CXmppJid(), CXmppJid(), CXmppChatState::State(state)));
        QCOMPARE(label->text(), line);
        widget->setMessage(QStringLiteral("<b>x</b>"), received("bob@localhost/desk", QStringLiteral("hi")));
        QVERIFY(label->text().isEmpty());
        QVERIFY(shownLines(part<CMessageView>(*widget, "messageView")).contains(QStringLiteral("<b>x</b>: hi")));
    }

    void goneOnClose_data()
    {
        QTest::addColumn<bool>("live");
        QTest::addColumn<QString>("draft");
        QTest::addColumn<bool>("gone");
        QTest::newRow("nothing said") << false << QString() << false;
        QTest::newRow("only blanks typed") << false << " \n " << false;
        QTest::newRow("a draft") << false << "draft" << true;
        QTest::newRow("a live message") << true << QString() << true;
    }
    // Esc in the edit closes; gone goes out only after live messages or
    // with a draft, and the manager hears beforeClose().
    void goneOnClose()
    {
        QFETCH(bool, live);
        QFETCH(QString, draft);
        QFETCH(bool, gone);
        auto widget = conversation();
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
        if (live)
            widget->setMessage(QStringLiteral("Bob"), received("bob@localhost/desk", QStringLiteral("hi")));
        auto *edit = part<CMessageEdit>(*widget, "messageEdit");
        edit->setPlainText(draft);
        QSignalSpy states(widget.get(), &CConversationWidget::chatStateSendRequest);
        QSignalSpy closing(widget.get(), &CConversationWidget::beforeClose);
        QTest::keyPress(edit, Qt::Key_Escape);
        QVERIFY(!widget->isVisible());
        QCOMPARE(closing.count(), 1);
        const ChatStates sentStates = chatStates(states);
        QCOMPARE(sentStates.contains(CXmppChatState::Gone), gone);
        QVERIFY(TestSupport::storedSetting(QStringLiteral("ConversationWidget/geometry")).toByteArray().size() > 0);
    }

    // "Send to" picks a resource; removing the picked one falls back to
    // "default", the bare address.
    void sendTo()
    {
        auto widget = conversation();
        auto *edit = part<CMessageEdit>(*widget, "messageEdit");
        QSignalSpy sent(widget.get(), &CConversationWidget::messageSendRequest);
        const auto send = [&](const QString &text) {
            edit->setPlainText(text);
            widget->handleMessgeSendRequest();
            return sent.last().first().value<CXmppMessage>().to().full();
        };
        widget->setCurrentResource(QStringLiteral("phone"));
        QCOMPARE(send("a"), Partner + QStringLiteral("/phone"));
        widget->addResource(QStringLiteral("laptop"));
        widget->addResource(QStringLiteral("laptop"));
        QCOMPARE(widget->resources(), (QStringList{"desk", "phone", "laptop"}));
        QCOMPARE(send("b"), Partner + QStringLiteral("/phone"));
        widget->setCurrentResource(QStringLiteral("nowhere"));
        QCOMPARE(widget->currentResource(), QStringLiteral("phone"));
        widget->removeResource(QStringLiteral("desk"));
        QCOMPARE(widget->currentResource(), QStringLiteral("phone"));
        widget->removeResource(QStringLiteral("phone"));
        QCOMPARE(send("c"), Partner);
        QMenu *sendTo = sendToMenu(*widget);
        QVERIFY(sendTo);
        QStringList texts;
        for (QAction *action : sendTo->actions())
            texts << action->text() + (action->isChecked() ? QStringLiteral("*") : QString());
        QCOMPARE(texts, (QStringList{"default*", "laptop"}));
    }

    // A resource is the partner's own name for a client: "Send to" shows it
    // as it is, and picking it addresses that very resource.
    void resourcesShownAsText()
    {
        const QStringList resources{QStringLiteral("home & desk"), QStringLiteral("<b>&&</b>")};
        auto widget = conversation();
        widget->setResourcesList(resources);
        QMenu *sendTo = sendToMenu(*widget);
        QVERIFY(sendTo);
        QAccessibleInterface *menu = QAccessible::queryAccessibleInterface(sendTo);
        QStringList shown;
        for (int n = 0; n < menu->childCount(); ++n)
            shown << menu->child(n)->text(QAccessible::Name);
        QCOMPARE(shown, QStringList{QStringLiteral("default")} + resources);

        auto *edit = part<CMessageEdit>(*widget, "messageEdit");
        QSignalSpy sent(widget.get(), &CConversationWidget::messageSendRequest);
        const auto sendTarget = [&] {
            edit->setPlainText(QStringLiteral("hi"));
            widget->handleMessgeSendRequest();
            return sent.last().first().value<CXmppMessage>().to().full();
        };
        widget->setCurrentResource(resources.at(0));
        QCOMPARE(sendTarget(), Partner + QLatin1Char('/') + resources.at(0));
        sendTo->actions().at(2)->trigger();
        QCOMPARE(widget->currentResource(), resources.at(1));
        widget->addResource(QStringLiteral("phone"));
        QCOMPARE(sendTarget(), Partner + QLatin1Char('/') + resources.at(1));
        widget->removeResource(resources.at(1));
        QCOMPARE(sendTarget(), Partner);
    }

    void tooLong_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QChar>("character");
        QTest::addColumn<bool>("fits");
        QTest::newRow("fits") << 200 * 1024 << QChar(u'a') << true;
        QTest::newRow("markup grows on the wire") << 70 * 1024 << QChar(u'<') << false;
        QTest::newRow("over in letters") << 300 * 1024 << QChar(u'a') << false;
        QTest::newRow("over in UTF-8") << 100 * 1024 << QChar(0x20ac) << false;
        QTest::newRow("huge paste") << 32 * 1024 * 1024 << QChar(u'x') << false;
    }
    // A message the server would end the connection over is not sent, shown
    // or stored; the edit keeps it and the view says why.
    void tooLong()
    {
        QFETCH(int, size);
        QFETCH(QChar, character);
        QFETCH(bool, fits);
        auto widget = conversation();
        auto *edit = part<CMessageEdit>(*widget, "messageEdit");
        auto *view = part<CMessageView>(*widget, "messageView");
        QSignalSpy sent(widget.get(), &CConversationWidget::messageSendRequest);
        const QString text(size, character);
        edit->setPlainText(text);
        TraceCapture trace;
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(sent.count(), fits ? 1 : 0);
        QCOMPARE(historyFiles().size(), fits ? 1 : 0);
        QCOMPARE(view->hasLiveMessages(), fits);
        if (!fits) {
            QCOMPARE(edit->document()->characterCount() - 1, size);
            QVERIFY(view->toPlainText().contains(QStringLiteral("The message was not sent")));
            QVERIFY(trace.contains(QStringLiteral("not sent")));
        }
    }

    // Search-as-you-type from the top; the arrows step without wrapping; a
    // miss turns the field red, drops the selection and disables both arrows.
    void searchBar()
    {
        auto widget = conversation();
        for (const char *body : {"Find a.b here", "axb", "and a.b again"})
            widget->setMessage(QStringLiteral("Bob"), received("bob@localhost/desk", QString::fromLatin1(body)));
        auto *view = part<CMessageView>(*widget, "messageView");
        auto *pattern = part<QLineEdit>(*widget, "searchPattern");
        auto *next = part<QToolButton>(*widget, "nextButton");
        auto *previous = part<QToolButton>(*widget, "previousButton");
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
        widget->showSearchWidget();
        QVERIFY(part<QFrame>(*widget, "searchWidget")->isVisible());
        QVERIFY(!next->isEnabled() && !previous->isEnabled());

        QTest::keyClicks(pattern, QStringLiteral("a.b"));
        QCOMPARE(pattern->styleSheet(), QStringLiteral("QLineEdit { background-color: #b0fdba; }"));
        QCOMPARE(view->textCursor().selectedText(), QStringLiteral("a.b"));
        QVERIFY(next->isEnabled());
        QVERIFY(!previous->isEnabled());
        next->click();
        QVERIFY(!next->isEnabled());
        QVERIFY(previous->isEnabled());
        const int last = view->textCursor().selectionStart();
        widget->handleNextButton();
        QCOMPARE(view->textCursor().selectionStart(), last);

        QTest::keyClicks(pattern, QStringLiteral("("));
        QCOMPARE(pattern->styleSheet(), QStringLiteral("QLineEdit { background-color: #ff5b66; }"));
        QVERIFY(!view->textCursor().hasSelection());
        QCOMPARE(view->textCursor().position(), 0);
        QVERIFY(!next->isEnabled() && !previous->isEnabled());

        pattern->selectAll();
        QTest::keyClick(pattern, Qt::Key_Backspace);
        QCOMPARE(pattern->styleSheet(), QString());
    }

    void addressesStayWhole_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one ends another")
            << "mail ab@cd.ef or b@cd.ef" << QStringList{"ab@cd.ef -> mailto:ab@cd.ef", "b@cd.ef -> mailto:b@cd.ef"};
        QTest::newRow("repeated, adjacent")
            << "x@ab.cd,x@ab.cd x@ab.cd"
            << QStringList{"x@ab.cd -> mailto:x@ab.cd", "x@ab.cd -> mailto:x@ab.cd", "x@ab.cd -> mailto:x@ab.cd"};
        QTest::newRow("markup around") << "<b>ab@cd.ef</b>&b@cd.ef\n\"ab@cd.ef\""
                                       << QStringList{"ab@cd.ef -> mailto:ab@cd.ef", "b@cd.ef -> mailto:b@cd.ef",
                                                      "ab@cd.ef -> mailto:ab@cd.ef"};
        // The web address is one link over the whole of it.
        QTest::newRow("in a web address")
            << "see http://www.example.org/u/ab@cd.ef?x=1 or b@cd.ef"
            << QStringList{"http://www.example.org/u/ab@cd.ef?x=1 -> http://www.example.org/u/ab@cd.ef?x=1",
                           "b@cd.ef -> mailto:b@cd.ef"};
    }
    // Whatever addresses a member sends, live or stored, the view shows the
    // message as it was typed with each address linked once.
    void addressesStayWhole()
    {
        QFETCH(QString, message);
        QFETCH(QStringList, expected);
        CMessageView live;
        live.addMessage(message, QStringLiteral("Bob"), true);
        QVERIFY2(shownLines(&live).endsWith(QStringLiteral("Bob: ") + message), qPrintable(live.toPlainText()));
        QCOMPARE(links(live.document()), expected);

        CMessageView stored;
        stored.handleHistoryLoadingFinished(
            historyParagraph(formatRecentIncomingMessage(message, QStringLiteral("(10:00:00)"), QStringLiteral("Bob"))));
        QCOMPARE(stored.toPlainText(), QStringLiteral("(10:00:00) Bob: ") + message);
        QCOMPARE(links(stored.document()), expected);
    }

    void escapeClosesSearchFirst_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("in the search field") << "searchPattern";
        QTest::newRow("in the edit") << "messageEdit";
        QTest::newRow("in the view") << "messageView";
    }
    // With the search bar open, Esc closes the bar and leaves the typing to
    // the edit; the next Esc closes the conversation.
    void escapeClosesSearchFirst()
    {
        QFETCH(QString, focus);
        auto widget = conversation();
        widget->show();
        QVERIFY(QTest::qWaitForWindowActive(widget.get()));
        auto *bar = part<QFrame>(*widget, "searchWidget");
        auto *edit = part<CMessageEdit>(*widget, "messageEdit");
        QSignalSpy closing(widget.get(), &CConversationWidget::beforeClose);
        TraceCapture trace;
        widget->showSearchWidget();
        auto *target = part<QWidget>(*widget, qPrintable(focus));
        target->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), target);
        QTest::keyClick(target, Qt::Key_Escape);
        QVERIFY(!bar->isVisible());
        QVERIFY(widget->isVisible());
        QCOMPARE(closing.count(), 0);
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(!widget->isVisible());
        QCOMPARE(closing.count(), 1);
        QVERIFY2(!trace.contains(QStringLiteral("Ambiguous")), qPrintable(trace.lines().join('\n')));
    }

    // The last stored conversation comes on top with its date, above the
    // rule, today's date and the live line, whenever it arrives.
    void historyOnTop()
    {
        {
            CHistoryWriter writer;
            writer.setJid(Partner);
            writer.startNewConversation(utc(1714989600)); // 6 May 2024
            writer.writeMessage(QStringLiteral("old news at www.example.org"), utc(1714989600), MessageType::Incoming);
        }
        auto widget = conversation();
        auto *view = part<CMessageView>(*widget, "messageView");
        widget->loadHistory();
        widget->setMessage(QStringLiteral("Bob"), received("bob@localhost/desk", QStringLiteral("fresh")));
        QTRY_VERIFY_WITH_TIMEOUT(view->toPlainText().contains(QStringLiteral("old news")), 20000);
        const QString text = view->toPlainText();
        const QString today = QDate::currentDate().toString(view->dateFormat());
        QVERIFY2(text.startsWith(QStringLiteral("06 May 2024")), qPrintable(text));
        const int oldAt = text.indexOf(QStringLiteral("old news"));
        const int todayAt = text.indexOf(today, oldAt);
        QVERIFY2(oldAt > 0 && todayAt > oldAt && text.indexOf(QStringLiteral("fresh"), todayAt) > todayAt,
                 qPrintable(text));
        QVERIFY(view->toHtml().contains(QStringLiteral("href=\"www.example.org\"")));
        QVERIFY(view->toHtml().contains(QStringLiteral("<hr")));
    }

    // Of a long stored conversation only the newest part comes, below its
    // date and a line that tells where the rest is; live lines follow.
    void longStoredConversation()
    {
        {
            CHistoryWriter writer;
            writer.setJid(Partner);
            writer.startNewConversation(utc(1714989600)); // 6 May 2024
            for (int n = 0; n < 3000; ++n)
                writer.writeMessage(QStringLiteral("m%1 ").arg(n, 4, 10, QLatin1Char('0')), utc(1714989600 + n),
                                    n % 2 ? MessageType::Incoming : MessageType::Outgoing);
        }
        auto widget = conversation();
        auto *view = part<CMessageView>(*widget, "messageView");
        widget->loadHistory();
        widget->setMessage(QStringLiteral("Bob"), received("bob@localhost/desk", QStringLiteral("fresh")));
        QTRY_VERIFY_WITH_TIMEOUT(view->toPlainText().contains(QStringLiteral("m2999 ")), 20000);
        const QStringList lines = view->toPlainText().split(QLatin1Char('\n'));
        const QString notice = QStringLiteral("Earlier lines of this conversation are in the history window.");
        QCOMPARE(lines.value(0), QStringLiteral("06 May 2024"));
        QCOMPARE(lines.indexOf(notice), 2);
        int stored = 0;
        for (const QString &line : lines)
            stored += line.contains(QRegularExpression(QStringLiteral(": m\\d{4} $")));
        QCOMPARE(stored, HistoryPage::MaxLines);
        QVERIFY(lines.value(3).endsWith(QStringLiteral(": m2500 ")));
        QVERIFY2(lines.last().endsWith(QStringLiteral("Bob: fresh")), qPrintable(lines.last()));

        // A conversation that fits shows no such line.
        QDir(folder()).removeRecursively();
        {
            CHistoryWriter writer;
            writer.setJid(Partner);
            writer.startNewConversation(utc(1714989600));
            writer.writeMessage(QStringLiteral("short"), utc(1714989600), MessageType::Incoming);
        }
        auto fits = conversation();
        auto *fitsView = part<CMessageView>(*fits, "messageView");
        fits->loadHistory();
        QTRY_VERIFY_WITH_TIMEOUT(fitsView->toPlainText().contains(QStringLiteral("short")), 20000);
        QVERIFY(!fitsView->toPlainText().contains(notice));
    }

    // The stored history comes one paragraph per line (so a live line lays
    // out only the last one again) and reads as the lines ended by breaks
    // did, in the empty view and above live lines.
    void historyParagraphs()
    {
        const QStringList lines{formatHistoryIncomingMessage(QStringLiteral("one"), QStringLiteral("(10:00:00)"), "Ann"),
                                QString(),
                                formatHistoryOutgoingMessage(QStringLiteral("two\nlines"), QStringLiteral("(10:00:01)"), "Bo")};
        QString html;
        for (const QString &line : lines)
            html += historyParagraph(line);
        html += historyParagraph(QString());
        QTextDocument asBreaks;
        asBreaks.setHtml(lines.join(QStringLiteral("<br>")) + QStringLiteral("<br>"));
        const QString text = asBreaks.toPlainText();
        QCOMPARE(text, QStringLiteral("(10:00:00) Ann: one\n\n(10:00:01) Bo: two\nlines\n"));

        CMessageView empty;
        empty.handleHistoryLoadingFinished(html);
        QCOMPARE(empty.toPlainText(), text);
        QCOMPARE(empty.document()->blockCount(), 4);
        empty.addMessage(QStringLiteral("fresh"), QStringLiteral("Bob"), true);
        QVERIFY2(shownLines(&empty).startsWith(text), qPrintable(empty.toPlainText()));
        QVERIFY(empty.toPlainText().endsWith(QStringLiteral("Bob: fresh")));

        CMessageView live;
        live.addMessage(QStringLiteral("fresh"), QStringLiteral("Bob"), true);
        live.handleHistoryLoadingFinished(html);
        QVERIFY2(live.toPlainText().startsWith(text), qPrintable(live.toPlainText()));
        QVERIFY2(live.toPlainText().endsWith(QStringLiteral("Bob: fresh")), qPrintable(live.toPlainText()));
    }

    // Lines added in one turn of the event loop go in together: in order,
    // each a paragraph of its own, the rule and the date once before the
    // first, links made in every line, the user's selection kept; a notice
    // from the same turn comes after them.
    void burst()
    {
        CMessageView view;
        view.addMessage(QStringLiteral("first"), QStringLiteral("Bob"), true);
        view.addMessage(QStringLiteral("see www.example.org"), QStringLiteral("Bob"), true);
        QVERIFY(view.hasLiveMessages());
        const QString start = shownLines(&view);
        QTextCursor selection = view.document()->find(QStringLiteral("first"));
        view.setTextCursor(selection);
        for (int n = 0; n < 3; ++n)
            view.addMessage(QStringLiteral("line %1 www.example.com/%1").arg(n), QStringLiteral("Ann"), n != 1);
        view.addNotice(QStringLiteral("a notice"));

        const QString text = view.toPlainText();
        QVERIFY2(text.startsWith(start), qPrintable(text));
        int at = 0;
        for (const char *piece : {"Bob: first", "Bob: see", "Ann: line 0", "Ann: line 1", "Ann: line 2", "a notice"}) {
            const int next = text.indexOf(QLatin1String(piece), at);
            QVERIFY2(next >= at, piece);
            at = next;
        }
        QCOMPARE(text.count(QDate::currentDate().toString(view.dateFormat())), 1);
        const QString html = view.toHtml();
        QCOMPARE(html.count(QStringLiteral("<hr")), 1);
        QVERIFY(html.contains(QStringLiteral("href=\"www.example.org\"")));
        for (int n = 0; n < 3; ++n) {
            QVERIFY(html.contains(QStringLiteral("href=\"www.example.com/%1\"").arg(n)));
            const QTextBlock block = view.document()->find(QStringLiteral("line %1").arg(n)).block();
            QVERIFY2(block.text().endsWith(QStringLiteral("line %1 www.example.com/%1").arg(n)), qPrintable(block.text()));
        }
        QCOMPARE(view.textCursor().selectedText(), QStringLiteral("first"));
    }
};

QTEST_MAIN(ConversationWidgetTest)
#include "tst_conversationwidget.moc"
