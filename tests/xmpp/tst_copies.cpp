#include <QtTest>
#include <QThread>

#include "app/startup.h"
#include "stanzaxml.h"
#include "xmpp/cxmppbasicauthiq.h"
#include "xmpp/cxmppchatstate.h"
#include "xmpp/cxmppconfiguration.h"
#include "xmpp/cxmpperror.h"
#include "xmpp/cxmpppresence.h"
#include "xmpp/cxmpprosteriq.h"
#include "xmpp/cxmppsnapshot.h"

// Stands for the client: emits from its worker thread.
class Emitter : public QObject
{
    Q_OBJECT
signals:
    void message(const CXmppMessage &message);
    void chatState(const CXmppChatState &chatState);
    void presence(const CXmppPresence &presence);
    void roster(const CXmppRosterIq &roster);
    void error(const CXmppError &error);
    void snapshot(const CXmppSnapshot &snapshot);
};

// Stands for the window on the GUI thread.
class Receiver : public QObject
{
    Q_OBJECT
public:
    QList<CXmppMessage> messages;
    QList<CXmppChatState> chatStates;
    QList<CXmppPresence> presences;
    QList<CXmppRosterIq> rosters;
    QList<CXmppError> errors;
    QList<CXmppSnapshot> snapshots;
    QList<CXmppConfiguration> configurations;
    QList<QThread *> threads;

public slots:
    void takeMessage(const CXmppMessage &m) { messages << m; threads << QThread::currentThread(); }
    void takeChatState(const CXmppChatState &c) { chatStates << c; }
    void takePresence(const CXmppPresence &p) { presences << p; }
    void takeRoster(const CXmppRosterIq &r) { rosters << r; }
    void takeError(const CXmppError &e) { errors << e; }
    void takeSnapshot(const CXmppSnapshot &s) { snapshots << s; }
    void setConfiguration(const CXmppConfiguration &c) { configurations << c; }
};

class CopiesTest : public QObject
{
    Q_OBJECT

private:
    // What a queued signal hands over is what the copy constructor keeps;
    // the receiver's list takes one more copy, so compare the ids of the
    // sources against the delivered values only where they must differ.
    template <typename Emit>
    void emitFromWorker(Emit emitIt)
    {
        QScopedPointer<QThread> thread(QThread::create(emitIt));
        thread->start();
        QVERIFY(thread->wait(10000));
    }

private slots:
    // Start-up registers every type under its class name before any object exists.
    void registeredByName()
    {
        registerMetaTypes();
        for (const char *name : {"CXmppIq", "CXmppRosterIq", "CXmppError", "CXmppBasicAuthIq", "CXmppPresence",
                                 "CXmppMessage", "CXmppChatState", "CXmppSnapshot", "CXmppRosterItem",
                                 "CXmppConfiguration"})
            QVERIFY2(QMetaType::type(name) != QMetaType::UnknownType, name);
    }

    void queuedCallByName()
    {
        Receiver receiver;
        CXmppConfiguration configuration(QStringLiteral("alice"), QStringLiteral("pw"),
                                         QStringLiteral("chat.example.com"), QStringLiteral("example.com"),
                                         QStringLiteral("r"), 5222);
        configuration.setPriority(3);
        emitFromWorker([&] {
            QMetaObject::invokeMethod(&receiver, "setConfiguration", Qt::QueuedConnection,
                                      QArgument<CXmppConfiguration>("CXmppConfiguration", configuration));
        });
        QTRY_COMPARE(receiver.configurations.size(), 1);
        QVERIFY(receiver.configurations.first() == configuration);
    }

    void messageCrossesThreads()
    {
        Emitter emitter;
        Receiver receiver;
        connect(&emitter, &Emitter::message, &receiver, &Receiver::takeMessage);

        // An offline message as the stream reads it.
        CXmppMessage source;
        QVERIFY(source.parse(stanzaDocument(QStringLiteral(
            "<message xmlns='jabber:client' from='bob@chat.example.com/laptop' to='alice@chat.example.com/r' "
            "type='chat'><thread>t1</thread><body>sent while you were away</body>"
            "<delay xmlns='urn:xmpp:delay' stamp='2013-05-01T10:00:00Z'/></message>")).documentElement()));
        source.setSubject(QStringLiteral("subject"));
        source.setAttribute(XmppStanza::Lang, QStringLiteral("de"));
        QVERIFY(source.isDelayed());

        emitFromWorker([&] { emit emitter.message(source); });
        QTRY_COMPARE(receiver.messages.size(), 1);
        QCOMPARE(receiver.threads.first(), QThread::currentThread());
        const CXmppMessage &got = receiver.messages.first();
        QVERIFY(got.attribute(XmppStanza::Id) != source.attribute(XmppStanza::Id));
        QVERIFY(got.attribute(XmppStanza::Id).startsWith(QLatin1String("zirko")));
        QCOMPARE(got.body(), source.body());
        QCOMPARE(got.thread(), QStringLiteral("t1"));
        QCOMPARE(got.type(), CXmppMessage::Chat);
        QCOMPARE(got.isCarbon(), false);
        QCOMPARE(got.attribute(XmppStanza::To), QStringLiteral("alice@chat.example.com/r"));
        QCOMPARE(got.attribute(XmppStanza::From), QStringLiteral("bob@chat.example.com/laptop"));
        QCOMPARE(got.subject(), QString());
        QCOMPARE(got.attribute(XmppStanza::Lang), QString());
        // The sending time survives the crossing.
        QVERIFY(got.isDelayed());
        QCOMPARE(got.stamp(), QDateTime(QDate(2013, 5, 1), QTime(10, 0), Qt::UTC));
    }

    void carbonFlagCrossesThreads()
    {
        Emitter emitter;
        Receiver receiver;
        connect(&emitter, &Emitter::message, &receiver, &Receiver::takeMessage);
        CXmppMessage source;
        QVERIFY(source.parse(stanzaDocument(QStringLiteral(
                                 "<message xmlns='jabber:client' type='chat'><sent xmlns='urn:xmpp:carbons:2'>"
                                 "<forwarded xmlns='urn:xmpp:forward:0'><message xmlns='jabber:client' "
                                 "from='alice@d/phone' to='bob@d' type='chat'><body>b</body></message></forwarded>"
                                 "</sent></message>")).documentElement()));
        QVERIFY(source.isCarbon());
        emitFromWorker([&] { emit emitter.message(source); });
        QTRY_COMPARE(receiver.messages.size(), 1);
        QVERIFY(receiver.messages.first().isCarbon());
        QCOMPARE(receiver.messages.first().from().full(), QStringLiteral("alice@d/phone"));
        QCOMPARE(receiver.messages.first().to().full(), QStringLiteral("bob@d"));
        QVERIFY(!receiver.messages.first().isDelayed());
    }

    void chatStateCrossesThreads()
    {
        Emitter emitter;
        Receiver receiver;
        connect(&emitter, &Emitter::chatState, &receiver, &Receiver::takeChatState);
        const CXmppChatState source(CXmppJid(QStringLiteral("bob@d/r")), CXmppJid(QStringLiteral("alice@d/r")),
                                    CXmppChatState::Composing);
        emitFromWorker([&] { emit emitter.chatState(source); });
        QTRY_COMPARE(receiver.chatStates.size(), 1);
        QCOMPARE(receiver.chatStates.first().state(), CXmppChatState::Composing);
        QCOMPARE(receiver.chatStates.first().from().full(), QStringLiteral("bob@d/r"));
        QVERIFY(receiver.chatStates.first().attribute(XmppStanza::Id) != source.attribute(XmppStanza::Id));
    }

    void presenceCrossesThreads()
    {
        Emitter emitter;
        Receiver receiver;
        connect(&emitter, &Emitter::presence, &receiver, &Receiver::takePresence);
        CXmppPresence source;
        QVERIFY(source.parse(stanzaDocument(QStringLiteral(
            "<presence from='bob@d/r' type='unavailable'><show>away</show><status>gone</status>"
            "<priority>4</priority><delay xmlns='urn:xmpp:delay' stamp='2013-05-01T10:00:00Z'/></presence>"))
                                 .documentElement()));
        emitFromWorker([&] { emit emitter.presence(source); });
        QTRY_COMPARE(receiver.presences.size(), 1);
        const CXmppPresence &got = receiver.presences.first();
        QCOMPARE(got.attribute(XmppStanza::Id), source.attribute(XmppStanza::Id));
        QCOMPARE(got.attribute(XmppStanza::From), QStringLiteral("bob@d/r"));
        QCOMPARE(got.attribute(XmppStanza::Type), QStringLiteral("unavailable"));
        QCOMPARE(got.type(), CXmppPresence::Away);
        QCOMPARE(got.status(), QStringLiteral("gone"));
        QCOMPARE(got.priority(), 4);
        QVERIFY(got.isDelayed());
        QVERIFY(!got.isOnline());
    }

    void rosterAndErrorGetNewIds()
    {
        Emitter emitter;
        Receiver receiver;
        connect(&emitter, &Emitter::roster, &receiver, &Receiver::takeRoster);
        connect(&emitter, &Emitter::error, &receiver, &Receiver::takeError);
        connect(&emitter, &Emitter::snapshot, &receiver, &Receiver::takeSnapshot);

        CXmppRosterIq roster;
        roster.setType(CXmppIq::Result);
        roster.setFrom(CXmppJid(QStringLiteral("alice@d/r")));
        roster.addAttribute(QStringLiteral("xmlns"), QStringLiteral("jabber:client"));
        roster.parseItems(stanzaDocument(QStringLiteral("<query xmlns='jabber:iq:roster'><item jid='bob@d' "
                                                        "subscription='both'><group>g</group></item></query>"))
                              .documentElement());
        CXmppError error(CXmppError::NotAuthorized, CXmppError::Auth, 401);
        error.setText(QStringLiteral("bad password"));
        error.setAttribute(XmppStanza::To, QStringLiteral("alice@d/r"));
        const CXmppSnapshot snapshot(stanzaDocument(QStringLiteral("<snapshot><user_id>bob</user_id></snapshot>"))
                                         .documentElement());

        emitFromWorker([&] {
            emit emitter.roster(roster);
            emit emitter.error(error);
            emit emitter.snapshot(snapshot);
        });
        QTRY_COMPARE(receiver.snapshots.size(), 1);
        QCOMPARE(receiver.rosters.size(), 1);
        QCOMPARE(receiver.errors.size(), 1);

        const CXmppRosterIq &gotRoster = receiver.rosters.first();
        QVERIFY(gotRoster.attribute(XmppStanza::Id) != roster.attribute(XmppStanza::Id));
        QCOMPARE(gotRoster.type(), CXmppIq::Result);
        QCOMPARE(gotRoster.items(), roster.items());
        QCOMPARE(gotRoster.attribute(XmppStanza::From), QString());
        QVERIFY(!gotRoster.toByteArray().contains("xmlns=\"jabber:client\""));

        const CXmppError &gotError = receiver.errors.first();
        QVERIFY(gotError.attribute(XmppStanza::Id) != error.attribute(XmppStanza::Id));
        QCOMPARE(gotError.type(), CXmppIq::Error);
        QCOMPARE(gotError.condition(), CXmppError::NotAuthorized);
        QCOMPARE(gotError.errorType(), CXmppError::Auth);
        QCOMPARE(gotError.text(), QStringLiteral("bad password"));
        QCOMPARE(gotError.code(), 401);
        QCOMPARE(gotError.attribute(XmppStanza::To), QString());

        QCOMPARE(receiver.snapshots.first().data().value(QStringLiteral("user_id")), QStringLiteral("bob"));
    }

    void plainIqCopiesKeepEverything()
    {
        CXmppIq iq(CXmppIq::Set);
        iq.addAttribute(QStringLiteral("xmlns"), QStringLiteral("jabber:client"));
        iq.setFrom(CXmppJid(QStringLiteral("a@d/r")));
        const CXmppIq copy(iq);
        QCOMPARE(copy.toByteArray(), iq.toByteArray());
        CXmppBasicAuthIq auth(CXmppJid(QStringLiteral("a@d/r")), QStringLiteral("pw"));
        const CXmppBasicAuthIq authCopy(auth);
        QCOMPARE(authCopy.toByteArray(), auth.toByteArray());
    }

    void presenceAssignment()
    {
        CXmppPresence source(CXmppPresence::Bussy, QStringLiteral("meeting"));
        source.setPriority(9);
        source.setAttribute(XmppStanza::From, QStringLiteral("bob@d/r"));
        source.setDelayed(true);
        CXmppPresence target(CXmppPresence::Online);
        target.setAttribute(XmppStanza::From, QStringLiteral("alice@d/r"));
        const QString targetId = target.attribute(XmppStanza::Id);
        target = source;
        QCOMPARE(target.type(), CXmppPresence::Bussy);
        QCOMPARE(target.status(), QStringLiteral("meeting"));
        QCOMPARE(target.priority(), 9);
        QCOMPARE(target.attribute(XmppStanza::From), QStringLiteral("alice@d/r"));
        QCOMPARE(target.attribute(XmppStanza::Id), targetId);
        QVERIFY(!target.isDelayed());
    }

    void messageAssignment()
    {
        CXmppMessage source(CXmppJid(QStringLiteral("b@d")), CXmppJid(QStringLiteral("a@d")), QStringLiteral("body"),
                            QStringLiteral("thread"));
        source.setSubject(QStringLiteral("subject"));
        source.setType(CXmppMessage::Headline);
        source.setDelayed(true);
        CXmppMessage target(CXmppJid(QStringLiteral("x@d")));
        const QString targetId = target.attribute(XmppStanza::Id);
        target = source;
        QCOMPARE(target.type(), CXmppMessage::Headline);
        QCOMPARE(target.subject(), QStringLiteral("subject"));
        QCOMPARE(target.body(), QStringLiteral("body"));
        QCOMPARE(target.thread(), QStringLiteral("thread"));
        QCOMPARE(target.to().full(), QStringLiteral("x@d"));
        QCOMPARE(target.attribute(XmppStanza::Id), targetId);
        QVERIFY(!target.isDelayed());

        CXmppChatState state(CXmppJid(QStringLiteral("a@d")), CXmppJid(QStringLiteral("b@d")), CXmppChatState::Gone);
        CXmppChatState other(CXmppJid(QStringLiteral("c@d")), CXmppJid(), CXmppChatState::Active);
        other = state;
        QCOMPARE(other.state(), CXmppChatState::Gone);
        QCOMPARE(other.from().full(), QStringLiteral("c@d"));
    }

    void rosterAndErrorAssignment()
    {
        CXmppRosterIq source;
        CXmppRosterItem item;
        item.setJid(QStringLiteral("bob@d"));
        source.addItem(item);
        source.setType(CXmppIq::Result);
        CXmppRosterIq target;
        const QString targetId = target.attribute(XmppStanza::Id);
        target = source;
        QCOMPARE(target.items(), source.items());
        QCOMPARE(target.type(), CXmppIq::Get);
        QCOMPARE(target.attribute(XmppStanza::Id), targetId);

        CXmppError error(CXmppError::Gone, CXmppError::Cancel, 302);
        error.setText(QStringLiteral("moved"));
        CXmppError other;
        other.setAttribute(XmppStanza::To, QStringLiteral("x@d"));
        other = error;
        QCOMPARE(other.condition(), CXmppError::Gone);
        QCOMPARE(other.errorType(), CXmppError::Cancel);
        QCOMPARE(other.text(), QStringLiteral("moved"));
        QCOMPARE(other.code(), 302);
        QCOMPARE(other.attribute(XmppStanza::To), QStringLiteral("x@d"));
    }
};

QTEST_GUILESS_MAIN(CopiesTest)
#include "tst_copies.moc"
