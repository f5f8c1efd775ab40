// The import of the older client's history: its lines, the partner taken
// from the folder below the chosen location, conversations without a start,
// a second run, a live conversation of the same second, and folder names
// that may not become partner folders.
#include <QtTest>

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "historyfixture.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"
#include "teamroom/history/chistoryimportdialog.h"
#include "teamroom/history/chistoryimportthread.h"
#include "teamroom/history/chistorywriter.h"

using namespace HistoryFixture;

namespace {

const QString Bob = QStringLiteral("bob@x.org");

// A location below a folder named "chat", to show that it names nothing.
QString olderRoot()
{
    return qEnvironmentVariable("ZIRKO_TEST_TMP") + QStringLiteral("/chat/old/history");
}

QString olderFile(const QString &jid, const QString &name, const QByteArray &bytes)
{
    const QString folder = olderRoot() + QLatin1Char('/') + jid;
    QDir().mkpath(folder);
    return writeFile(folder + QLatin1Char('/') + name, bytes);
}

void runImport(const QString &location)
{
    CHistoryImportThread thread;
    thread.setLocation(location);
    thread.start();
    if (!TestSupport::waitForFinished(thread, 60000))
        qFatal("the import did not finish");
}

QList<QJsonObject> stored(const QString &jid)
{
    QStringList files;
    for (const QString &name : filesBelow(historyRoot() + QLatin1Char('/') + jid))
        files << historyRoot() + QLatin1Char('/') + jid + QLatin1Char('/') + name;
    QString error;
    const QList<QJsonObject> records = readWithPython(files, &error);
    if (!error.isEmpty())
        qWarning() << error;
    return records;
}

} // namespace

class HistoryImportTest : public QObject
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
        QDir(qEnvironmentVariable("ZIRKO_TEST_TMP") + QStringLiteral("/chat")).removeRecursively();
    }

    void lines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<uint>("time");
        QTest::addColumn<bool>("outgoing");
        QTest::addColumn<QString>("message");
        QTest::newRow("outgoing with a coded break")
            << QByteArray("1400000000:>:x:hello\\012world\n") << true << 1400000000u << true << "hello\nworld\n";
        QTest::newRow("other direction") << QByteArray("5:<::hi") << true << 5u << false << "hi";
        QTest::newRow("empty direction") << QByteArray("5:::hi:there\n") << true << 5u << false << "hi:there\n";
        QTest::newRow("time no number") << QByteArray("x5:>:y:hi") << true << 0u << true << "hi";
        QTest::newRow("time over 32 bits") << QByteArray("4294967296:>:y:hi") << true << 0u << true << "hi";
        QTest::newRow("only two colons") << QByteArray("5:>:hi\n") << false << 0u << false << QString();
        QTest::newRow("NUL ends the message") << QByteArray("5:>:y:ab\0cd\n", 12) << true << 5u << true << "ab";
        QTest::newRow("bytes not UTF-8") << QByteArray("5:>:y:a\xff\xfe") << true << 5u << true
                                         << QString::fromUtf8("a\xff\xfe");
        QTest::newRow("lone line feed") << QByteArray("\n") << false << 0u << false << QString();
    }

    void lines()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, taken);
        CHistoryImportThread::OlderLine parsed;
        QCOMPARE(CHistoryImportThread::parseLine(line, &parsed), taken);
        if (!taken)
            return;
        QTEST(uint(parsed.time), "time");
        QTEST(parsed.outgoing, "outgoing");
        QTEST(parsed.message, "message");
    }

    // The older file becomes an outgoing "hello\nworld\n" of its start
    // second; a second run finds nothing new.
    void importAndAgain()
    {
        olderFile(Bob, "f1", "1400000000:>:x:hello\\012world\n2:y\n1400000005:<:x:bye\n");
        runImport(olderRoot());
        QCOMPARE(filesBelow(historyRoot()), QStringList{"bob@x.org/1400000000"});
        const QList<QJsonObject> records = stored(Bob);
        QCOMPARE(records.size(), 2);
        QCOMPARE(records.at(0).value("time").toInt(), 1400000000);
        QCOMPARE(records.at(0).value("direction").toString(), QStringLiteral(">"));
        QCOMPARE(records.at(0).value("message").toString(), QStringLiteral("hello\nworld\n"));
        QCOMPARE(records.at(1).value("direction").toString(), QStringLiteral("<"));
        const QByteArray before = readFile(historyRoot() + "/bob@x.org/1400000000");

        TraceCapture trace;
        runImport(olderRoot());
        QVERIFY(trace.contains(": at [4] no new history found, return"));
        QCOMPARE(readFile(historyRoot() + "/bob@x.org/1400000000"), before);
    }

    // A live conversation of the same second keeps its records; the older
    // one is appended once.
    void sameSecondAsLive()
    {
        {
            CHistoryWriter writer;
            writer.setJid(Bob);
            writer.startNewConversation(QDateTime::fromSecsSinceEpoch(1400000000, Qt::UTC));
            writer.writeMessage("live", QDateTime::fromSecsSinceEpoch(1400000001, Qt::UTC), MessageType::Incoming);
        }
        olderFile(Bob, "f1", "1400000000:>:x:older\n");
        runImport(olderRoot());
        QList<QJsonObject> records = stored(Bob);
        QCOMPARE(records.size(), 2);
        QCOMPARE(records.at(0).value("message").toString(), QStringLiteral("live"));
        QCOMPARE(records.at(1).value("message").toString(), QStringLiteral("older\n"));
        TraceCapture trace;
        runImport(olderRoot());
        QVERIFY(trace.contains(": at [4] no new history found, return"));
        QCOMPARE(stored(Bob).size(), 2);
    }

    // An older conversation counts as imported only when the stored
    // conversation of its partner and start second holds its lines, in
    // order, with their times, directions and texts; anything else is
    // copied after the stored records, which stay.
    void comparedWithStored_data()
    {
        QTest::addColumn<QByteArray>("older");
        QTest::addColumn<bool>("copied");
        QTest::newRow("the same lines") << QByteArray("1400000000:>:x:hi\n1400000005:<:x:yes\n") << false;
        QTest::newRow("lines inside the stored ones") << QByteArray("1400000005:<:x:yes\n") << false;
        QTest::newRow("other text, same times and directions")
            << QByteArray("1400000000:>:x:hi\n1400000005:<:x:no\n") << true;
        QTest::newRow("other direction") << QByteArray("1400000000:>:x:hi\n1400000005:>:x:yes\n") << true;
        QTest::newRow("other time") << QByteArray("1400000000:>:x:hi\n1400000006:<:x:yes\n") << true;
        QTest::newRow("lines out of order") << QByteArray("1400000005:<:x:yes\n1400000000:>:x:hi\n") << true;
    }
    void comparedWithStored()
    {
        QFETCH(QByteArray, older);
        QFETCH(bool, copied);
        const auto at = [](uint seconds) { return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC); };
        {
            CHistoryWriter writer;
            writer.setJid(Bob);
            writer.startNewConversation(at(1400000000));
            writer.writeMessage("hi\n", at(1400000000), MessageType::Outgoing);
            writer.writeMessage("yes\n", at(1400000005), MessageType::Incoming);
            writer.writeMessage("later\n", at(1400000009), MessageType::Incoming);
        }
        const QByteArray before = readFile(historyRoot() + "/bob@x.org/1400000000");
        olderFile(Bob, "f1", "1400000000:x\n" + older);
        runImport(olderRoot());
        const QByteArray after = readFile(historyRoot() + "/bob@x.org/1400000000");
        QVERIFY(after.startsWith(before));
        QCOMPARE(after.size() > before.size(), copied);
        QCOMPARE(stored(Bob).size(), copied ? 5 : 3);
    }

    // Without a start on the first line the first message line's time
    // starts the conversation; without any, the file is skipped.
    void conversationStart()
    {
        olderFile(Bob, "nostart", "a line without any colon at all in it\n1400000500:<:x:first\n");
        olderFile(Bob, "empty", "nothing\nhere either\n");
        olderFile(Bob, "colonfirst", ":>:x:no start\n0:>:x:no time\n1400000600:>:x:timed\n");
        TraceCapture trace;
        runImport(olderRoot());
        QCOMPARE(filesBelow(historyRoot()), (QStringList{"bob@x.org/1400000500", "bob@x.org/1400000600"}));
        QCOMPARE(trace.matching("it holds no message line with a time").size(), 1);
        QVERIFY(trace.contains("/empty"));
    }

    void longLinesAreSplit()
    {
        QByteArray line = "1400000000:<:x:" + QByteArray(70000, 'a') + "\n";
        olderFile(Bob, "long", line + "1400000001:<:x:next\n");
        runImport(olderRoot());
        const QList<QJsonObject> records = stored(Bob);
        QCOMPARE(records.size(), 2);
        QCOMPARE(records.at(0).value("message").toString().size(), int(CHistoryImportThread::LineLimit - 1 - 15));
        QCOMPARE(records.at(1).value("message").toString(), QStringLiteral("next\n"));
    }

    // Only regular files are read: a link to an endless device among the
    // older files is skipped with a warning, the others are copied.
    void endlessFileSkipped()
    {
        olderFile(Bob, "f1", "1400000000:>:x:kept\n");
        QVERIFY(QFile::link("/dev/zero", olderRoot() + "/bob@x.org/f2"));
        TraceCapture trace;
        runImport(olderRoot());
        QCOMPARE(filesBelow(historyRoot()), QStringList{"bob@x.org/1400000000"});
        QCOMPARE(trace.matching("not a regular file").size(), 1);
    }

    // Folders that are no usable jid are never written under; files outside
    // the partner folders are not read.
    void badFolderNames()
    {
        olderFile("b\\b@x.org", "f", "1:>:x:a\n");
        olderFile("a", "f", "1:>:x:a\n");
        writeFile(olderRoot() + "/loose", "1:>:x:a\n");
        QDir().mkpath(olderRoot() + "/deep@x.org/sub");
        writeFile(olderRoot() + "/deep@x.org/sub/f", "1:>:x:a\n");
        const QByteArray raw = QFile::encodeName(olderRoot()) + "/\xff\xfe@x.org";
        QCOMPARE(::mkdir(raw.constData(), 0700), 0);
        QVERIFY(::close(::open((raw + "/f").constData(), O_CREAT | O_WRONLY, 0600)) == 0);
        TraceCapture trace;
        runImport(olderRoot());
        QCOMPARE(filesBelow(historyRoot()), QStringList());
        QCOMPARE(trace.matching("its name is no usable jid").size(), 3);
        QVERIFY(trace.contains(": at [4] no new history found, return"));
    }

    // The dialog: Ok follows the last edit of the typed folder, "Other"
    // enables the field, and Ok imports from it with the dialog left open.
    void dialog()
    {
        olderFile(Bob, "f1", "1400000000:>:x:from the dialog\n");
        CHistoryImportDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Import history from tovani"));
        auto *field = dialog.findChild<QLineEdit *>("lineEdit");
        auto *other = dialog.findChild<QRadioButton *>("otherLocationCheck");
        QPushButton *ok = dialog.findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Ok);
        QCOMPARE(field->text(), QDir::homePath());
        QVERIFY(!field->isEnabled());
        other->setChecked(true);
        QVERIFY(field->isEnabled());
        field->clear();
        QTest::keyClicks(field, olderRoot() + "/missing");
        QVERIFY(!ok->isEnabled());
        field->clear();
        QTest::keyClicks(field, olderRoot());
        QVERIFY(ok->isEnabled());
        dialog.show();
        ok->click();
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.importThread());
        QVERIFY(QTest::qWaitFor([&] { return !dialog.importThread() || dialog.importThread()->isFinished(); }, 30000));
        QCOMPARE(filesBelow(historyRoot()), QStringList{"bob@x.org/1400000000"});
        QCOMPARE(stored(Bob).value(0).value("message").toString(), QStringLiteral("from the dialog\n"));
    }

    // A stop that comes right after the start, before the run has begun,
    // still ends it: of 10,000 older files at most the one in hand is
    // copied. The next start runs the whole import.
    void stopRightAfterStart()
    {
        const QString folder = olderRoot() + QLatin1Char('/') + Bob;
        QDir().mkpath(folder);
        for (int i = 0; i < 10000; ++i)
            writeFile(folder + QStringLiteral("/f%1").arg(i),
                      QByteArray::number(1400000000 + i) + ":>:x:message " + QByteArray::number(i) + "\n");
        CHistoryImportThread thread;
        thread.setLocation(olderRoot());
        thread.start();
        thread.stop();
        QVERIFY(TestSupport::waitForFinished(thread, 60000));
        QVERIFY2(filesBelow(historyRoot()).size() <= 1, qPrintable(QString::number(filesBelow(historyRoot()).size())));

        thread.start();
        QVERIFY(TestSupport::waitForFinished(thread, 120000));
        QCOMPARE(filesBelow(historyRoot()).size(), 10000);
    }

    // Nothing can be written (a file stands where the partner's folder
    // would be): the import says so and claims no imported conversation.
    void nothingWritten()
    {
        writeFile(historyRoot() + QLatin1Char('/') + Bob, "not a folder");
        olderFile(Bob, "f1", "1400000000:>:x:kept in the older history\n");
        olderFile(Bob, "f2", "1400000100:>:x:this one too\n");
        TraceCapture trace;
        runImport(olderRoot());
        QVERIFY2(trace.matching("imported").isEmpty(), qPrintable(trace.matching("imported").join('\n')));
        QVERIFY(!trace.contains("no new history found"));
        QVERIFY(trace.contains(": at [5] 2 of 2 conversations could not be written to the history"));
        QCOMPARE(readFile(historyRoot() + QLatin1Char('/') + Bob), QByteArray("not a folder"));
    }

    void emptyLocation()
    {
        TraceCapture trace;
        runImport(QString());
        QVERIFY(trace.contains(": at [1] history location is empty, return"));
    }
};

QTEST_MAIN(HistoryImportTest)
#include "tst_import.moc"
