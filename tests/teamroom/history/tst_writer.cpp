// The history writer: the record bytes, conversation files and partner
// folders, same-second conversations, refused jids and write errors.
#include <QtTest>

#include "account/cuserdata.h"
#include "historyfixture.h"
#include "support/tracecapture.h"
#include "teamroom/history/chathistoryfile.h"
#include "teamroom/history/chistorywriter.h"
#include "teamroom/history/jidhistorypath.h"

#include <csignal>
#include <sys/resource.h>

using namespace HistoryFixture;

namespace {

const QString Ann = QStringLiteral("ann@example.com");

QDateTime utc(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

QStringList messagesOf(const QList<QJsonObject> &records)
{
    QStringList messages;
    for (const QJsonObject &record : records)
        messages << record.value(QStringLiteral("message")).toString();
    return messages;
}

QByteArray utf16(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text)
        bytes += char(c.unicode() >> 8) + QByteArray(1, char(c.unicode() & 0xff));
    return bytes;
}

} // namespace

class HistoryWriterTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setUp();
    }

    void init()
    {
        emptyHistory();
        CUserData::setUserName(QStringLiteral("Bo"));
    }

    void recordBytes_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray ownJid = utf16(CUserData::jid());
        QTest::newRow("outgoing a by Bo") << "a" << 1 << "Bo"
                                          << QByteArray::fromHex("0000000a 003a 003e 003a 00000002 0061 00000004 0042 006f");
        QTest::newRow("empty message: zero length")
            << "" << 1 << "Bo" << QByteArray::fromHex("0000000a 003a 003e 003a 00000000 00000004 0042 006f");
        QTest::newRow("incoming: '<' and the own name")
            << "a" << 0 << "Bo" << QByteArray::fromHex("0000000a 003a 003c 003a 00000002 0061 00000004 0042 006f");
        QTest::newRow("any other type is outgoing")
            << "a" << 7 << "Bo" << QByteArray::fromHex("0000000a 003a 003e 003a 00000002 0061 00000004 0042 006f");
        QTest::newRow("line breaks and markup unchanged")
            << "a\n<b>&" << 1 << "Bo"
            << QByteArray::fromHex("0000000a 003a 003e 003a 0000000c 0061 000a 003c 0062 003e 0026 00000004 0042 006f");
        QTest::newRow("no user name: the own jid")
            << "a" << 1 << ""
            << QByteArray::fromHex("0000000a 003a 003e 003a 00000002 0061") + QByteArray::fromHex("0000")
                   + char(ownJid.size() >> 8) + char(ownJid.size() & 0xff) + ownJid;
    }

    void recordBytes()
    {
        QFETCH(QString, message);
        QFETCH(int, type);
        QFETCH(QString, userName);
        QFETCH(QByteArray, expected);
        CUserData::setUserName(userName);
        CHistoryWriter writer;
        writer.setJid(Ann);
        QVERIFY(!writer.isOpen());
        writer.startNewConversation(utc(10));
        QVERIFY(writer.isOpen());
        writer.writeMessage(message, utc(10), MessageType(type));
        // Flushed per record: the bytes are there while the writer lives.
        QCOMPARE(readFile(historyRoot() + "/" + Ann + "/10").toHex(), expected.toHex());
        QCOMPARE(writer.jid(), Ann);
    }

    void nothingBeforeAConversation()
    {
        CHistoryWriter writer;
        writer.setJid(Ann);
        writer.writeMessage(QStringLiteral("lost"), utc(10), MessageType::Outgoing);
        QVERIFY(!writer.isOpen());
        QVERIFY(QFileInfo(historyRoot() + "/" + Ann).isDir());
        QCOMPARE(filesBelow(historyRoot()), QStringList());
    }

    void noJidNoFile()
    {
        TraceCapture trace;
        CHistoryWriter writer;
        writer.startNewConversation(utc(10));
        writer.writeMessage(QStringLiteral("lost"), utc(10), MessageType::Outgoing);
        QVERIFY(!writer.isOpen());
        QVERIFY(trace.contains(QStringLiteral("CHistoryWriterPrivate: jid is empty")));
        QCOMPARE(filesBelow(historyRoot()), QStringList());
    }

    void secondConversationClosesTheFirst()
    {
        CHistoryWriter writer;
        writer.setJid(Ann);
        writer.startNewConversation(utc(100));
        writer.writeMessage(QStringLiteral("one"), utc(100), MessageType::Incoming);
        writer.startNewConversation(utc(200));
        writer.writeMessage(QStringLiteral("two"), utc(201), MessageType::Outgoing);
        QString error;
        const QString folder = historyRoot() + "/" + Ann;
        const QList<QJsonObject> records = readWithPython({folder + "/100", folder + "/200"}, &error);
        QCOMPARE(error, QString());
        QCOMPARE(messagesOf(records), (QStringList{"one", "two"}));
        QCOMPARE(records.at(0).value("file").toString(), folder + "/100");
        QCOMPARE(records.at(1).value("file").toString(), folder + "/200");
    }

    // The name in each record is the user's name when it is written: a
    // change in the settings reaches the open conversation's next record.
    void userNameChangeReachesTheNextRecord()
    {
        CHistoryWriter writer;
        writer.setJid(Ann);
        writer.startNewConversation(utc(10));
        writer.writeMessage(QStringLiteral("one"), utc(10), MessageType::Outgoing);
        CUserData::setUserName(QStringLiteral("Bob"));
        writer.writeMessage(QStringLiteral("two"), utc(11), MessageType::Incoming);
        CUserData::setUserName(QString());
        writer.writeMessage(QStringLiteral("three"), utc(12), MessageType::Outgoing);

        QString error;
        const QList<QJsonObject> records = readWithPython({historyRoot() + "/" + Ann + "/10"}, &error);
        QCOMPARE(error, QString());
        QStringList users;
        for (const QJsonObject &record : records)
            users << record.value(QStringLiteral("user")).toString();
        QCOMPARE(users, (QStringList{"Bo", "Bob", CUserData::jid()}));
    }

    // Two conversations started in the same second share a file name; the
    // later one continues the file and every record stays.
    void sameSecondConversations()
    {
        const QString file = historyRoot() + "/" + Ann + "/1000";
        CHistoryWriter first;
        first.setJid(Ann);
        first.startNewConversation(utc(1000));
        first.writeMessage(QStringLiteral("first 1"), utc(1000), MessageType::Incoming);
        CHistoryWriter second;
        second.setJid(Ann);
        second.startNewConversation(utc(1000));
        second.writeMessage(QStringLiteral("second 1"), utc(1000), MessageType::Outgoing);
        first.writeMessage(QStringLiteral("first 2"), utc(1001), MessageType::Outgoing);
        // The same writer starting again in that second.
        second.startNewConversation(utc(1000));
        second.writeMessage(QStringLiteral("second 2"), utc(1002), MessageType::Incoming);

        QString error;
        const QList<QJsonObject> records = readWithPython({file}, &error);
        QCOMPARE(error, QString());
        QCOMPARE(messagesOf(records), (QStringList{"first 1", "second 1", "first 2", "second 2"}));
        QCOMPARE(records.at(1).value("direction").toString(), QStringLiteral(">"));
        QCOMPARE(records.at(3).value("time").toInt(), 1002);
        QCOMPARE(records.at(3).value("user").toString(), QStringLiteral("Bo"));
    }

    void refusedJids_data()
    {
        QTest::addColumn<QString>("jid");
        QTest::newRow("climbs out") << "../../.ssh";
        QTest::newRow("climbs out with a node") << "../../.ssh@x";
        QTest::newRow("separator") << "a/b";
        QTest::newRow("separator in the domain") << "ann@example.com/../../x";
        QTest::newRow("full jid with resource") << "ann@example.com/home";
        QTest::newRow("backslash") << "ann\\x@example.com";
        QTest::newRow("dot-dot") << "..";
        QTest::newRow("dot") << ".";
        QTest::newRow("no node") << "@example.com";
        QTest::newRow("no domain") << "ann@";
        QTest::newRow("no at sign") << "ann";
        QTest::newRow("two at signs") << "ann@bo@example.com";
        QTest::newRow("control character") << "ann\x01@example.com";
        QTest::newRow("NUL") << QString("ann") + QChar(0) + QString("@example.com");
        QTest::newRow("line feed") << "ann\n@example.com";
        QTest::newRow("blank") << "ann bo@example.com";
        QTest::newRow("not UTF-8: lone surrogate") << QString("ann") + QChar(0xd800) + QString("@example.com");
        QTest::newRow("256 bytes") << QString(244, 'a') + "@example.com";
        QTest::newRow("256 bytes of UTF-8") << QString(122, QChar(0xe9)) + "@example.com";
    }

    void refusedJids()
    {
        QFETCH(QString, jid);
        const QString home = QDir::homePath();
        const QStringList before = filesBelow(home);
        TraceCapture trace;
        QVERIFY(!isHistoryJid(jid));
        QCOMPARE(jidHistoryPath(jid), QString());
        CHistoryWriter writer;
        writer.setJid(jid);
        writer.startNewConversation(utc(10));
        writer.writeMessage(QStringLiteral("lost"), utc(10), MessageType::Outgoing);
        QVERIFY(!writer.isOpen());
        QCOMPARE(writer.jid(), jid); // the conversation still knows its partner
        QVERIFY(trace.contains(QStringLiteral("jidHistoryPath: refused jid")));
        QCOMPARE(filesBelow(home), before);
        QCOMPARE(QDir(historyRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    void acceptedJids_data()
    {
        QTest::addColumn<QString>("jid");
        QTest::newRow("plain") << "ann@example.com";
        QTest::newRow("dots, dashes, underscores") << "ann.bo-x_1@chat.example-1.com";
        QTest::newRow("not ASCII") << QString::fromUtf8("jürgen@bücher.example");
        QTest::newRow("255 bytes") << QString(243, 'a') + "@example.com";
    }

    void acceptedJids()
    {
        QFETCH(QString, jid);
        QVERIFY(isHistoryJid(jid));
        QCOMPARE(jidHistoryPath(jid), historyRoot() + QDir::separator() + jid);
        CHistoryWriter writer;
        writer.setJid(jid);
        writer.startNewConversation(utc(10));
        writer.writeMessage(QStringLiteral("kept"), utc(10), MessageType::Outgoing);
        QCOMPARE(filesBelow(historyRoot()), QStringList{jid + "/10"});
    }

    void fileThatCannotBeOpened()
    {
        TraceCapture trace;
        ChatHistoryFile file(historyRoot() + "/missing/10", QIODevice::WriteOnly);
        QVERIFY(!file.isOpen());
        file.append(QStringLiteral("lost"), utc(10), MessageType::Outgoing);
        QVERIFY(trace.contains(QStringLiteral(": could not open file ") + historyRoot() + "/missing/10 "));
        QVERIFY(!QFileInfo::exists(historyRoot() + "/missing"));

        ChatHistoryFile unnamed;
        QVERIFY(trace.contains(QStringLiteral(": file name is empty")));
        QVERIFY(!unnamed.isOpen());
    }

    // A full disk: one log line per file, with the error text.
    void writeErrorLoggedOncePerFile()
    {
        TraceCapture trace([](const QString &line) { return line.contains(QLatin1String("ChatHistoryFile:")); });
        ChatHistoryFile file(QStringLiteral("/dev/full"), QIODevice::WriteOnly | QIODevice::Append);
        QVERIFY(file.isOpen());
        for (int i = 0; i < 3; ++i)
            file.append(QStringLiteral("lost"), utc(10), MessageType::Outgoing);
        QCOMPARE(trace.lines().size(), 1);
        QVERIFY2(trace.lines().first().contains(QLatin1String("No space left on device")), qPrintable(trace.lines().first()));
        file.setFileName(QStringLiteral("/dev/full"), QIODevice::WriteOnly | QIODevice::Append);
        file.append(QStringLiteral("lost"), utc(10), MessageType::Outgoing);
        QCOMPARE(trace.lines().size(), 2);
    }

    // A record that reaches the file only in part is cut off again, so the
    // records written once there is room again stay readable.
    void partialRecordCutOff()
    {
        const QString name = historyRoot() + "/" + Ann + "/10";
        CHistoryWriter writer;
        writer.setJid(Ann);
        writer.startNewConversation(utc(10));
        writer.writeMessage(QStringLiteral("one"), utc(10), MessageType::Outgoing);
        const qint64 size = QFileInfo(name).size();

        TraceCapture trace([](const QString &line) { return line.contains(QLatin1String("ChatHistoryFile:")); });
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit limited = saved;
        limited.rlim_cur = rlim_t(size + 10); // room for part of a record only
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        writer.writeMessage(QStringLiteral("two"), utc(11), MessageType::Outgoing);
        writer.writeMessage(QStringLiteral("three"), utc(12), MessageType::Outgoing);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);
        std::signal(SIGXFSZ, SIG_DFL);
        writer.writeMessage(QStringLiteral("four"), utc(13), MessageType::Outgoing);

        QCOMPARE(trace.lines().size(), 1);
        QVERIFY2(trace.lines().first().contains(QLatin1String("File too large")), qPrintable(trace.lines().first()));
        QString error;
        QCOMPARE(messagesOf(readWithPython({name}, &error)), (QStringList{"one", "four"}));
        QCOMPARE(error, QString());
    }
};

QTEST_GUILESS_MAIN(HistoryWriterTest)
#include "tst_writer.moc"
