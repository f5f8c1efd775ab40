#include <QtTest>
#include <QMutex>
#include <QSet>
#include <QThread>

#include "xmpp/cxmppbasicauthiq.h"
#include "xmpp/cxmppchatstate.h"
#include "xmpp/cxmpperror.h"
#include "xmpp/cxmpppresence.h"
#include "xmpp/cxmpprosteriq.h"

namespace {
const QLatin1String prefix("zirko");

// The counter digits and the random part of an id.
QPair<QString, QString> split(const QString &id)
{
    int i = prefix.size();
    while (i < id.size() && id.at(i).isDigit())
        ++i;
    return {id.mid(prefix.size(), i - prefix.size()), id.mid(i)};
}

// The random part decodes to the decimal text of a non-negative int.
bool isDecimalBase64(const QString &random)
{
    const QByteArray decoded = QByteArray::fromBase64(random.toLatin1());
    bool ok = false;
    const qlonglong value = decoded.toLongLong(&ok);
    return ok && value >= 0 && value <= std::numeric_limits<int>::max()
        && decoded.toBase64() == random.toLatin1();
}
} // namespace

class StanzaIdTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs first: no stanza has been built in this process before.
    void firstIdsCount()
    {
        const CXmppPresence first;
        const CXmppIq second;
        const QString a = first.attribute(XmppStanza::Id);
        const QString b = second.attribute(XmppStanza::Id);
        QVERIFY2(a.startsWith(prefix), qPrintable(a));
        QCOMPARE(split(a).first, QStringLiteral("1"));
        QCOMPARE(split(b).first, QStringLiteral("2"));
        QVERIFY2(isDecimalBase64(split(a).second), qPrintable(a));
        QVERIFY2(isDecimalBase64(split(b).second), qPrintable(b));
    }

    // Ids made in one second must not share their random part, or a contact
    // who sees one could guess the next.
    void randomPartsDifferWithinOneSecond()
    {
        QSet<QString> randoms;
        const QDateTime start = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < 20; ++i)
            randoms.insert(split(CXmppIq().attribute(XmppStanza::Id)).second);
        if (start.toSecsSinceEpoch() != QDateTime::currentDateTimeUtc().toSecsSinceEpoch())
            qInfo("the ids spanned a second boundary");
        QCOMPARE(randoms.size(), 20);
    }

    void idsFromManyThreadsDiffer()
    {
        QMutex mutex;
        QStringList ids;
        QList<QThread *> threads;
        for (int t = 0; t < 4; ++t) {
            threads << QThread::create([&] {
                QStringList mine;
                for (int i = 0; i < 2500; ++i)
                    mine << CXmppMessage().attribute(XmppStanza::Id);
                QMutexLocker locker(&mutex);
                ids << mine;
            });
            threads.last()->start();
        }
        for (QThread *thread : threads) {
            QVERIFY(thread->wait(60000));
            delete thread;
        }
        QCOMPARE(ids.size(), 10000);
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), 10000);
        QSet<QString> counters;
        for (const QString &id : ids)
            counters.insert(split(id).first);
        QCOMPARE(counters.size(), 10000);
    }

    void generateIdReplacesTheId()
    {
        CXmppPresence presence;
        const QString before = presence.attribute(XmppStanza::Id);
        presence.generateId();
        QVERIFY(presence.attribute(XmppStanza::Id) != before);
        QVERIFY(presence.attribute(XmppStanza::Id).startsWith(prefix));
    }

    void copiesAndIds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("keepsId");
        QTest::newRow("presence") << "presence" << true;
        QTest::newRow("iq") << "iq" << true;
        QTest::newRow("auth iq") << "auth" << true;
        QTest::newRow("message") << "message" << false;
        QTest::newRow("chat state") << "chatstate" << false;
        QTest::newRow("roster") << "roster" << false;
        QTest::newRow("error") << "error" << false;
    }

    void copiesAndIds()
    {
        QFETCH(QString, kind);
        QFETCH(bool, keepsId);
        QString source, copy;
        auto check = [&](const auto &original) {
            const auto duplicate(original);
            source = original.attribute(XmppStanza::Id);
            copy = duplicate.attribute(XmppStanza::Id);
        };
        if (kind == "presence")
            check(CXmppPresence(CXmppPresence::Away));
        else if (kind == "iq")
            check(CXmppIq(CXmppIq::Set));
        else if (kind == "auth")
            check(CXmppBasicAuthIq(CXmppJid(QStringLiteral("a@d/r")), QStringLiteral("pw")));
        else if (kind == "message")
            check(CXmppMessage());
        else if (kind == "chatstate")
            check(CXmppChatState());
        else if (kind == "roster")
            check(CXmppRosterIq());
        else
            check(CXmppError(CXmppError::Conflict, CXmppError::Cancel));
        QVERIFY(!source.isEmpty());
        QCOMPARE(copy == source, keepsId);
    }

    void attributes()
    {
        CXmppPresence presence;
        QCOMPARE(presence.attribute(XmppStanza::Lang), QString());
        QCOMPARE(presence.attribute(XmppStanza::To), QString());
        QVERIFY(presence.setAttribute(XmppStanza::Lang, QStringLiteral("de")));
        QCOMPARE(presence.attribute(XmppStanza::Lang), QStringLiteral("de"));
        QVERIFY(!presence.setAttribute(XmppStanza::Attribute(7), QStringLiteral("x")));
        QCOMPARE(presence.attribute(XmppStanza::Attribute(7)), QString());

        presence.setFrom(CXmppJid(QStringLiteral("u@d/r")));
        QCOMPARE(presence.attribute(XmppStanza::From), QStringLiteral("u@d/r"));
        QCOMPARE(presence.from().bare(), QStringLiteral("u@d"));

        QString text;
        QDebug(&text) << XmppStanza::From << XmppStanza::Lang << XmppStanza::Attribute(9);
        QCOMPARE(text, QStringLiteral("XmppStanza::From XmppStanza::Lang Unknown "));
    }
};

QTEST_GUILESS_MAIN(StanzaIdTest)
#include "tst_stanzaid.moc"
