#include <QtTest>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include "core/chatstatusevent.h"
#include "core/configv2.h"
#include "account/cuserdata.h"
#include "core/czirko.h"
#include "core/exitrequestevent.h"
#include "core/useridleevent.h"
#include "core/zirkoeventmanager.h"
#include "core/csettingsv2rw.h"
#include "network/sessionid.h"
#include "shared/czirkoservice.h"
#include "support/browserstub.h"
#include "support/busrecorder.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"
#include "support/webapistandin.h"
#include "support/xmpppeers.h"
#include "teamserver.h"
#include "teamroom/cabstractconversationsmanager.h"
#include "teamroom/cconversationwidget.h"
#include "teamroom/ceventnotificationdialog.h"
#include "teamroom/cmessageedit.h"
#include "teamroom/cloginwidget.h"
#include "teamroom/cmessageview.h"
#include "teamroom/crosterdelegate.h"
#include "teamroom/crosterfiltermodel.h"
#include "teamroom/crostermodel.h"
#include "teamroom/crosternotificationmodel.h"
#include "teamroom/crosterview.h"
#include "teamroom/cteamroom.h"
#include "teamroom/cuserisonlinedialog.h"
#include "xmpp/cxmppclient.h"
#include "xmpp/cxmppreconnectionmanager.h"
#include "xmpp/xmppchatclient.h"

// The team room against prosody, slixmpp members, a scripted server and the
// web-API stand-in: the chat connection the settings describe, the roster,
// conversations, chat status, outages, errors, the roster menus and the
// event notification rules.
namespace {
const QString AlicePassword = TeamServer::alicePassword();
const QString MemberPassword = TeamServer::memberPassword();

QMessageBox *errorBox()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (box && box->isVisible())
            return box;
    }
    return nullptr;
}

QModelIndex memberRow(const QAbstractItemModel *model, const QString &userId)
{
    for (int t = 0; model && t < model->rowCount(); ++t) {
        const QModelIndex team = model->index(t, 0);
        for (int u = 0; u < model->rowCount(team); ++u) {
            const QModelIndex row = model->index(u, 0, team);
            if (row.data(CRosterModel::UserIdRole).toString() == userId)
                return row;
        }
    }
    return QModelIndex();
}

QStringList shows(XmppContact &contact, const QString &fromBare)
{
    QStringList values;
    for (const QJsonObject &presence : contact.presences()) {
        if (presence.value("from").toString().startsWith(fromBare + '/'))
            values << (presence.value("type").toString() == "unavailable" ? QStringLiteral("unavailable")
                                                                          : presence.value("show").toString());
    }
    return values;
}
} // namespace

class TeamRoomTest : public QObject
{
    Q_OBJECT
    TeamServer m_prosody;
    WebApiStandIn m_server;
    QScopedPointer<QWidget> m_window;
    CTeamRoom *m_room = nullptr;
    BusRecorder m_bus{{ZirkoEvent::ChatStatus, ZirkoEvent::ExitRequest}};

    static void store(const QString &key, const QVariant &value) { TestSupport::storeSetting(key, value); }

    // The chat server as a development server of the settings: "dev1" with
    // a base port whose "{port+4}" is prosody's and whose next port is the
    // web API's.
    void pointAtProsody()
    {
        store("Zirko/server", "dev1");
        store("Zirko/port", int(m_prosody.port()) - 4);
        store("Zirko/devHost", "localhost");
        store("Jabber/devserver", "127.0.0.{n}");
        store("Jabber/devport", "{port+4}");
        store("Jabber/domain", "localhost");
    }
    // A production chat server on localhost at port.
    static void pointAtProduction(quint16 port)
    {
        store("Zirko/server", "prod");
        store("Jabber/server", "localhost");
        store("Jabber/port", int(port));
        store("Jabber/domain", "localhost");
    }

    void makeRoom()
    {
        m_window.reset(new QWidget);
        auto *layout = new QVBoxLayout(m_window.data());
        m_room = new CTeamRoom(m_window.data());
        layout->addWidget(m_room);
        m_window->resize(420, 700);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.data(), 30000));
    }
    // Signs in as the credentials check would: the password of this run,
    // then allIsOk's connection.
    void connectRoom(const QString &password = AlicePassword)
    {
        CUserData::setPassword(password);
        QVERIFY(QMetaObject::invokeMethod(m_room, "_q_connectToServer"));
    }
    // Signed in with the roster and the web API's records shown.
    void signIn()
    {
        makeRoom();
        QSignalSpy api(m_room->rosterModel(), &CRosterModel::apiLoaded);
        connectRoom();
        QTRY_VERIFY_WITH_TIMEOUT(memberRow(m_room->rosterModel(), "m2").isValid(), 20000);
        QStringList paths;
        if (!api.count() && !api.wait(20000)) {
            for (const QJsonObject &request : m_server.requests())
                paths << request.value("path").toString();
        }
        QVERIFY2(api.count(), qPrintable(paths.join(' ')));
        QTRY_VERIFY(memberRow(m_room->filterModel(), "m2").data(CRosterModel::WorkModeRole).toInt() == 1);
    }
    CXmppReconnectionManager *reconnector() const { return m_room->chatClient()->reconnector(); }
    CAbstractConversationsManager *conversations() const { return m_room->rosterView()->conversationsManager(); }
    // What userId's conversation shows, empty without one.
    QString shown(const QString &userId) const
    {
        CConversationWidget *widget = conversations() ? conversations()->conversationWidget(userId) : nullptr;
        return widget ? widget->findChild<CMessageView *>("messageView")->toPlainText() : QString();
    }
    CRosterView *view() const { return m_room->rosterView(); }

    // Runs the menu that the down arrow of userId's row opens, choosing the
    // entry text in it.
    void chooseFromRowArrow(const QString &userId, const QString &text)
    {
        const QModelIndex proxy = memberRow(m_room->filterModel(), userId);
        QVERIFY(proxy.isValid());
        view()->scrollTo(proxy);
        const QRect rect = view()->visualRect(proxy);
        QPoint arrow(-1, -1);
        for (int y = rect.top(); y <= rect.bottom() && arrow.x() < 0; ++y) {
            for (int x = 0; x <= rect.right(); ++x) {
                if (view()->rosterDelegate()->isOverMenuArrow(rect, QPoint(x, y), proxy)) {
                    arrow = QPoint(x, y);
                    break;
                }
            }
        }
        QVERIFY2(arrow.x() >= 0, "no menu arrow on the row");
        bool chosen = false;
        // The menu runs its own loop; it is looked for until it is up (a
        // busy machine can take longer than a moment).
        QTimer poll;
        poll.setInterval(100);
        QElapsedTimer waited;
        waited.start();
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu) {
                if (waited.elapsed() > 15000)
                    poll.stop();
                return;
            }
            poll.stop();
            for (QAction *action : menu->actions()) {
                if (action->text() == text) {
                    menu->setActiveAction(action);
                    chosen = true;
                    action->trigger();
                }
            }
            menu->close();
        });
        poll.start();
        QTest::mousePress(view()->viewport(), Qt::LeftButton, Qt::NoModifier, arrow);
        QTest::mouseRelease(view()->viewport(), Qt::LeftButton, Qt::NoModifier, arrow);
        QVERIFY(chosen);
    }

private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
        SessionId::registerMetaType();
        CZirko::createLocations();
        // The web API listens on the port below the chat server's base: one
        // another program holds already takes the next free pair.
        bool started = false;
        for (int attempt = 0; attempt < 5 && !started; ++attempt) {
            m_prosody.setPort(0);
            QVERIFY2(m_prosody.startTeam(), qPrintable(m_prosody.errorString()));
            started = m_server.start({"localhost", "127.0.0.1", "::1"}, false, m_prosody.port() - 3);
            if (!started)
                qWarning() << "port" << m_prosody.port() - 3 << "taken:" << m_server.errorString();
        }
        QVERIFY2(started, qPrintable(m_server.errorString()));
        m_prosody.trustCa();
        m_server.trustCa();
        QVERIFY(m_server.setTeamRoomsList("acme"));
        store("UserSettings/userId", "alice");
        store("UserSettings/userName", "Alice Adams");
    }
    void init()
    {
        pointAtProsody();
        store("TeamRoom/chatStatus", 4);
        store("CRosterView/sortBy", -1);
        QFile::remove(notificationsFilePath());
        SessionId().save();
        m_bus.clear();
        BrowserStub::clear();
    }
    void cleanup()
    {
        if (QMessageBox *box = errorBox())
            box->close();
        m_window.reset();
        m_room = nullptr;
        QTest::qWait(100);
    }

    void readConfiguration_data()
    {
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        const QVariantMap jabber{{"Jabber/server", "chat.prod"}, {"Jabber/port", 5333},
                                 {"Jabber/stageserver", "chat.stage"}, {"Jabber/stageport", 5444},
                                 {"Jabber/devserver", "dev{n}.chat{n}"}, {"Jabber/devport", "{port+4}"},
                                 {"Zirko/port", QVariant()}};
        auto with = [&](const QVariantMap &more) {
            QVariantMap all = jabber;
            for (auto it = more.cbegin(); it != more.cend(); ++it)
                all.insert(it.key(), it.value());
            return all;
        };
        QTest::newRow("dev7, base 5000, {port+4}")
            << with({{"Zirko/server", "dev7"}, {"Zirko/port", 5000}}) << "dev7.chat7" << 5004;
        QTest::newRow("dev7 without a port: production")
            << with({{"Zirko/server", "dev7"}}) << "chat.prod" << 5333;
        QTest::newRow("dev7, base not a number: production")
            << with({{"Zirko/server", "dev7"}, {"Zirko/port", "x"}}) << "chat.prod" << 5333;
        QTest::newRow("stage") << with({{"Zirko/server", "stage"}}) << "chat.stage" << 5444;
        QTest::newRow("Stage counts as production") << with({{"Zirko/server", "Stage"}}) << "chat.prod" << 5333;
        QTest::newRow("prod") << with({{"Zirko/server", "prod"}}) << "chat.prod" << 5333;
        QTest::newRow("digits end at the first other character")
            << with({{"Zirko/server", "dev2"}, {"Zirko/port", 6000}, {"Jabber/devport", "{port+12}3"}})
            << "dev2.chat2" << 6012;
        QTest::newRow("no digits add nothing")
            << with({{"Zirko/server", "dev2"}, {"Zirko/port", 6000}, {"Jabber/devport", "{port+}"}})
            << "dev2.chat2" << 6000;
        QTest::newRow("another port rule keeps 5222")
            << with({{"Zirko/server", "dev2"}, {"Zirko/port", 6000}, {"Jabber/devport", "port"}}) << "dev2.chat2"
            << 5222;
    }
    void readConfiguration()
    {
        QFETCH(QVariantMap, settings);
        QFETCH(QString, host);
        QFETCH(int, port);
        for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
            if (it.value().isNull())
                CSettingsV2RW().remove(it.key());
            else
                store(it.key(), it.value());
        }
        store("Jabber/priority", 7);
        const CXmppConfiguration configuration = CTeamRoom::readConfiguration();
        QCOMPARE(configuration.hostName(), host);
        QCOMPARE(int(configuration.port()), port);
        QCOMPARE(configuration.domain(), QStringLiteral("localhost"));
        QCOMPARE(configuration.priority(), 7);
        QCOMPARE(configuration.resource(), QStringLiteral("TeamRoomClientOn") + CZirko::computerName());
        QCOMPARE(configuration.user(), QStringLiteral("alice"));
        QVERIFY(configuration.password().isEmpty());
        store("Jabber/priority", -129);
    }

    // The development settings reach prosody; the roster shows the groups
    // file's team and the web API's records; the stored status is announced.
    void signInShowsRoster()
    {
        signIn();
        QVERIFY(m_room->isChatClientConnected());
        QCOMPARE(m_room->signInOutAction()->text(), QStringLiteral("Sign Out"));
        const QModelIndex team = m_room->filterModel()->index(0, 0);
        QCOMPARE(team.data().toString(), QStringLiteral("Design team (acme)"));
        QVERIFY(memberRow(m_room->filterModel(), "m1").isValid());
        QVERIFY(m_prosody.log().contains("TeamRoomClientOn" + CZirko::computerName()));
        QTRY_VERIFY(m_bus.events<ChatStatusEvent>(ZirkoEvent::ChatStatus).size() > 0);
        bool announced = false;
        for (const ChatStatusEvent *event : m_bus.events<ChatStatusEvent>(ZirkoEvent::ChatStatus))
            announced |= event->status() == Zirko::Available;
        QVERIFY(announced);
        QVERIFY(m_room->rosterView()->isVisible());
        // The web API was asked with the chat account the room configured.
        QVERIFY(!m_server.requestsTo("/api/team/v1/teamrooms.xml").isEmpty());
        // A second allIsOk while the session stands changes nothing.
        TraceCapture trace([](const QString &line) { return line.contains("_q_connectToServer"); });
        connectRoom();
        QTRY_VERIFY(trace.contains("session is established already"));
    }

    // A member's message opens a conversation without the focus; a copy of
    // the user's own message goes to the recipient's conversation under the
    // user's name; a stranger's message is only logged.
    void messagesFindTheirConversations()
    {
        signIn();
        XmppContact m1, own, stranger;
        QVERIFY2(m1.start("m1@localhost/desk", MemberPassword, m_prosody.port()), qPrintable(m1.errorString()));
        m_window->activateWindow();
        QTRY_VERIFY(m_window->isActiveWindow());
        QVERIFY(m1.sendMessage("alice@localhost", "hello alice"));
        QTRY_VERIFY_WITH_TIMEOUT(shown("m1").contains("hello alice"), 20000);
        QVERIFY(shown("m1").contains("John Smith"));
        QTest::qWait(300);
        QVERIFY(m_window->isActiveWindow());
        QVERIFY(conversations()->conversationWidget("m1")->isVisible());
        QVERIFY(m1.sendMessage("alice@localhost", "again"));
        QTRY_VERIFY(shown("m1").contains("again"));
        QCOMPARE(conversations()->userIds(), QStringList{"m1"});

        QVERIFY2(own.start("alice@localhost/phone", AlicePassword, m_prosody.port()), qPrintable(own.errorString()));
        QVERIFY(own.sendMessage("m2@localhost", "from my phone"));
        QTRY_VERIFY_WITH_TIMEOUT(shown("m2").contains("from my phone"), 20000);
        QVERIFY(shown("m2").contains("Alice Adams"));

        TraceCapture trace([](const QString &line) { return line.contains("index is invalid for jid"); });
        QVERIFY2(stranger.start("stranger@localhost/x", MemberPassword, m_prosody.port()),
                 qPrintable(stranger.errorString()));
        QVERIFY(stranger.sendMessage("alice@localhost", "who am I"));
        QTRY_VERIFY_WITH_TIMEOUT(trace.contains("index is invalid for jid stranger@localhost/x"), 20000);
        QCOMPARE(conversations()->userIds(), (QStringList{"m1", "m2"}));

        // What the user types goes to the member.
        auto *edit = conversations()->conversationWidget("m1")->findChild<CMessageEdit *>("messageEdit");
        edit->setPlainText("reply");
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!m1.messages().isEmpty(), 20000);
        QCOMPARE(m1.messages().last().value("body").toString(), QStringLiteral("reply"));

        // Sign-out closes the conversations.
        m_room->signInOutAction()->trigger();
        QTRY_VERIFY(!conversations());
    }

    // A message that comes after the last conversation closed, while the
    // manager that emptied is still waiting for its deferred deletion,
    // opens a conversation that a live manager holds: the reply goes out.
    void messageAfterLastClose()
    {
        signIn();
        XmppContact m1;
        QVERIFY2(m1.start("m1@localhost/desk", MemberPassword, m_prosody.port()), qPrintable(m1.errorString()));
        QVERIFY(m1.sendMessage("alice@localhost", "first"));
        QTRY_VERIFY_WITH_TIMEOUT(shown("m1").contains("first"), 20000);
        QPointer<CAbstractConversationsManager> emptied = conversations();
        conversations()->conversationWidget("m1")->close();
        // In the same turn of the event loop, as the chat client hands it on.
        view()->setMessage(CXmppMessage(CXmppJid("alice@localhost"), CXmppJid("m1@localhost/desk"), "late"));
        QTRY_VERIFY(!emptied);
        QVERIFY(conversations());
        QVERIFY(shown("m1").contains("late"));

        auto *edit = conversations()->conversationWidget("m1")->findChild<CMessageEdit *>("messageEdit");
        edit->setPlainText("late reply");
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!m1.messages().isEmpty(), 20000);
        QCOMPARE(m1.messages().last().value("body").toString(), QStringLiteral("late reply"));
    }

    // "Busy" is sent and stored; idle sends Away without storing it, and its
    // end restores the choice.
    void chatStatusAndIdle()
    {
        signIn();
        XmppContact m1;
        QVERIFY2(m1.start("m1@localhost/desk", MemberPassword, m_prosody.port()), qPrintable(m1.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(shows(m1, "alice@localhost").endsWith("chat"), 20000);
        QAction *busy = m_room->chatStatusActions().at(1);
        QCOMPARE(busy->text(), QStringLiteral("Busy"));
        m_bus.clear();
        busy->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(shows(m1, "alice@localhost").endsWith("dnd"), 20000);
        QCOMPARE(TestSupport::storedSetting("TeamRoom/chatStatus").toInt(), int(Zirko::Busy));
        QTRY_VERIFY(m_bus.count(ZirkoEvent::ChatStatus) >= 2);

        ZirkoEventManager::instance()->sendEvent(new UserIdleEvent(true));
        QTRY_VERIFY_WITH_TIMEOUT(shows(m1, "alice@localhost").endsWith("away"), 20000);
        QCOMPARE(TestSupport::storedSetting("TeamRoom/chatStatus").toInt(), int(Zirko::Busy));
        ZirkoEventManager::instance()->sendEvent(new UserIdleEvent(false));
        QTRY_VERIFY_WITH_TIMEOUT(shows(m1, "alice@localhost").endsWith("dnd"), 20000);
        QVERIFY(busy->isChecked());
    }

    // Prosody goes away and comes back: the roster empties, the session
    // returns with the chosen status and a new roster.
    void outageAndReturn()
    {
        store("TeamRoom/chatStatus", int(Zirko::Busy));
        signIn();
        m_prosody.stop();
        QTRY_COMPARE_WITH_TIMEOUT(m_room->rosterModel()->rowCount(), 0, 20000);
        QVERIFY(!m_room->rosterView()->isProcessingNotifications());
        QVERIFY2(m_prosody.start(), qPrintable(m_prosody.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(memberRow(m_room->filterModel(), "m1").isValid(), 30000);
        XmppContact m1;
        QVERIFY2(m1.start("m1@localhost/desk", MemberPassword, m_prosody.port()), qPrintable(m1.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(shows(m1, "alice@localhost").contains("dnd"), 20000);
    }

    // Refusals and server errors, each in the team room's one box.
    void xmppErrors_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reconnects");
        const QString wrong = QStringLiteral("Xmpp error: The username or password you entered is incorrect");
        QTest::newRow("401") << "<error code='401' type='auth'><not-authorized "
                                "xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/></error>"
                             << wrong << false;
        QTest::newRow("not-authorized without a code")
            << "<error type='auth'><not-authorized xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/></error>" << wrong
            << false;
        QTest::newRow("503") << "<error code='503' type='cancel'><service-unavailable "
                                "xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/></error>"
                             << "Xmpp error: error code is 503" << false;
        QTest::newRow("with a text")
            << "<error code='406' type='modify'><not-acceptable xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/>"
               "<text xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'>Resource taken</text></error>"
            << "Xmpp error: Resource taken" << false;
    }
    void xmppErrors()
    {
        QFETCH(QString, error);
        QFETCH(QString, text);
        ScriptedXmppPeer peer;
        QVERIFY2(peer.start(ScriptedXmppPeer::refusedLogin(error)), qPrintable(peer.errorString()));
        peer.trustCa();
        pointAtProduction(peer.port());
        makeRoom();
        connectRoom();
        QTRY_VERIFY_WITH_TIMEOUT(errorBox(), 60000);
        QCOMPARE(errorBox()->windowTitle(), QStringLiteral("Xmpp error"));
        QCOMPARE(errorBox()->text(), text);
        QTRY_VERIFY(!reconnector()->isActive());
        // The chosen status is kept; Offline was announced.
        QCOMPARE(TestSupport::storedSetting("TeamRoom/chatStatus").toInt(), int(Zirko::Available));
        const auto statuses = m_bus.events<ChatStatusEvent>(ZirkoEvent::ChatStatus);
        QVERIFY(!statuses.isEmpty());
        QCOMPARE(statuses.last()->status(), int(Zirko::Offline));
    }

    // Prosody itself refuses a wrong password: the same text, no retry.
    void prosodyRefusesPassword()
    {
        makeRoom();
        connectRoom(QStringLiteral("wrong"));
        QTRY_VERIFY_WITH_TIMEOUT(errorBox(), 60000);
        QCOMPARE(errorBox()->text(),
                 QStringLiteral("Xmpp error: The username or password you entered is incorrect"));
        QTRY_VERIFY(!reconnector()->isActive());
    }

    // Sign Out: exit request 1, the connection closed for good, the sign-in
    // form back.
    void signOut()
    {
        signIn();
        m_bus.clear();
        m_room->signInOutAction()->trigger();
        QTRY_COMPARE(m_bus.count(ZirkoEvent::ExitRequest), 1);
        QCOMPARE(m_bus.events<ExitRequestEvent>(ZirkoEvent::ExitRequest).at(0)->kind(), 1);
        QCOMPARE(m_room->signInOutAction()->text(), QStringLiteral("Sign In"));
        QVERIFY(!m_room->rosterModel());
        QVERIFY(!m_room->filterModel());
        QVERIFY(m_room->loginWidget()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!m_room->isChatClientConnected(), 10000);
        QVERIFY(!reconnector()->isActive());
        // "Sign In" now only asks for the form.
        QSignalSpy signIn(m_room, &CTeamRoom::signIn);
        m_room->signInOutAction()->trigger();
        QCOMPARE(signIn.count(), 1);
    }

    // Sort By: the key is applied, stored and read again.
    void sortByLastName()
    {
        signIn();
        QMenu *sort = view()->sortMenu();
        QCOMPARE(sort->actions().size(), 4);
        // Unset, the filter's own key (Status) is applied and stored.
        QVERIFY(sort->actions().at(3)->isChecked());
        QCOMPARE(TestSupport::storedSetting("CRosterView/sortBy").toInt(), 3);
        sort->actions().at(1)->trigger();
        QCOMPARE(TestSupport::storedSetting("CRosterView/sortBy").toInt(), 1);
        QCOMPARE(m_room->filterModel()->sortKey(), CRosterFilterModel::LastName);
        QCOMPARE(view()->rosterDelegate()->userNameDrawMode(), CRosterDelegate::LastNameMode);
        QCOMPARE(view()->rosterDelegate()->shownName(memberRow(m_room->filterModel(), "m1")),
                 QStringLiteral("Smith, John"));
        cleanup();
        makeRoom();
        QVERIFY(view()->sortMenu()->actions().at(1)->isChecked());
        QCOMPARE(view()->rosterDelegate()->userNameDrawMode(), CRosterDelegate::LastNameMode);
    }

    // The down arrow's menu acts on its own row, not on the current one; a
    // webcam link of another scheme opens nothing.
    void rowMenuActsOnItsRow()
    {
        signIn();
        view()->setCurrentIndex(memberRow(m_room->filterModel(), "m1"));
        chooseFromRowArrow("m2", "Work diary...");
        QVERIFY(BrowserStub::waitForCalls(1));
        QVERIFY2(BrowserStub::calls().at(0).contains("m2"), qPrintable(BrowserStub::calls().at(0)));
        QVERIFY(!BrowserStub::calls().at(0).contains("m1"));

        TraceCapture trace([](const QString &line) { return line.contains("CZirkoService"); });
        QVERIFY(!CZirkoService::openUrl(QUrl(memberRow(m_room->filterModel(), "m2")
                                                 .data(CRosterModel::WebcamUrlRole)
                                                 .toString())));
        QTest::qWait(300);
        QCOMPARE(BrowserStub::calls().size(), 1);
    }

    // A rule set through the dialog fires when the member signs on; its
    // notice opens the conversation. Confirming no event removes the rule.
    void eventNotification()
    {
        signIn();
        // Answers the rule dialog once it is up.
        auto answer = [this](bool signsOn) {
            auto *poll = new QTimer(this);
            poll->start(100);
            connect(poll, &QTimer::timeout, this, [poll, signsOn] {
                auto *dialog = qobject_cast<CEventNotificationDialog *>(QApplication::activeModalWidget());
                if (!dialog)
                    return;
                poll->deleteLater();
                for (QCheckBox *check : dialog->findChildren<QCheckBox *>())
                    check->setChecked(false);
                dialog->findChild<QCheckBox *>("signsOnCheck")->setChecked(signsOn);
                if (auto *popup = dialog->findChild<QAbstractButton *>("popupMessage"))
                    popup->setChecked(true);
                dialog->accept();
            });
        };
        answer(true);
        chooseFromRowArrow("m2", "Set event notification...");
        QVERIFY(view()->notificationModel());
        QVERIFY(!view()->notificationModel()->notification("m2").isNull());
        QVERIFY(memberRow(m_room->filterModel(), "m2").data(CRosterModel::NotificationRole).toBool());
        QVERIFY(QFile::exists(notificationsFilePath()));

        XmppContact m2;
        QVERIFY2(m2.start("m2@localhost/desk", MemberPassword, m_prosody.port()), qPrintable(m2.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(TestSupport::visibleTopLevel<CUserIsOnlineDialog>(), 20000);
        CUserIsOnlineDialog *notice = TestSupport::visibleTopLevel<CUserIsOnlineDialog>();
        QCOMPARE(notice->text(), QStringLiteral("Mary Major is Online"));
        notice->sendOpenChatRequest();
        QTRY_VERIFY(conversations() && conversations()->userIds() == QStringList{"m2"});

        answer(false);
        chooseFromRowArrow("m2", "Set event notification...");
        QVERIFY(view()->notificationModel()->notification("m2").isNull());
        QVERIFY(!memberRow(m_room->filterModel(), "m2").data(CRosterModel::NotificationRole).toBool());
        // The file agrees: read again, no rule and no mark come back.
        view()->setProcessingNotifications(true);
        QVERIFY(view()->notificationModel()->notification("m2").isNull());
        QVERIFY(!memberRow(m_room->filterModel(), "m2").data(CRosterModel::NotificationRole).toBool());
    }

    // An empty roster is explained; the search line and the roster hide.
    void emptyRoster()
    {
        makeRoom();
        CRosterView *roster = view();
        QVERIFY(!roster->drawsMessageAboutEmptyRoster());
        emit m_room->rosterModel()->rosterIsEmpty(true);
        QVERIFY(roster->drawsMessageAboutEmptyRoster());
        emit m_room->rosterModel()->rosterIsEmpty(false);
        QVERIFY(!roster->drawsMessageAboutEmptyRoster());
    }
};

// Its checks of the active window need a display no other test uses.
ZIRKO_OWN_DISPLAY_TEST_MAIN(TeamRoomTest)
#include "tst_room.moc"
