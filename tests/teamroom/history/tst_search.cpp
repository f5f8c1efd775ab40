// The search in all history: literal patterns, letter case and whole words,
// one hit per file, a partner limit, progress, bad files and names, a very
// long message, and the hit list's model.
#include <QtTest>

#include <QTextBlock>
#include <QTextLayout>

#include "historyfixture.h"
#include "shared/ctextbrowser.h"
#include "support/procmemory.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"
#include "teamroom/history/chistorysearchmodel.h"
#include "teamroom/history/chistorysearchthread.h"
#include "teamroom/history/cjidmodel.h"

using namespace HistoryFixture;

namespace {

const QString Ann = QStringLiteral("ann@x.org");
const QString Bob = QStringLiteral("bob@x.org");

QList<HistorySearchData> search(const QString &pattern, QTextDocument::FindFlags flags = {},
                                const QString &jid = QString(), QList<int> *progress = nullptr)
{
    CHistorySearchThread thread;
    QSignalSpy progressSpy(&thread, &CHistorySearchThread::progress);
    thread.setFindFlags(flags);
    thread.setJid(jid);
    thread.setPattern(pattern);
    thread.start();
    if (!TestSupport::waitForFinished(thread, 60000))
        qFatal("the search did not finish");
    if (progress) {
        progress->clear();
        for (const QList<QVariant> &arguments : qAsConst(progressSpy))
            *progress << arguments.at(0).toInt();
    }
    return thread.result();
}

QStringList fileNames(const QList<HistorySearchData> &hits)
{
    QStringList names;
    for (const HistorySearchData &hit : hits)
        names << QFileInfo(hit.fileName).fileName();
    names.sort();
    return names;
}

} // namespace

class HistorySearchTest : public QObject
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
    }

    void patterns_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("found");
        const int Case = QTextDocument::FindCaseSensitively;
        const int Whole = QTextDocument::FindWholeWords;
        QTest::newRow("full stop is literal") << "see a.b now" << "a.b" << 0 << true;
        QTest::newRow("full stop matches no other character") << "see axb now" << "a.b" << 0 << false;
        QTest::newRow("lone bracket") << "a (note" << "(" << 0 << true;
        QTest::newRow("capitals find lower case") << "hello there" << "HELLO" << 0 << true;
        QTest::newRow("capitals with case") << "hello there" << "HELLO" << Case << false;
        QTest::newRow("same case with case") << "Hello there" << "Hello" << Case << true;
        QTest::newRow("whole word alone") << "a cat sat" << "cat" << Whole << true;
        QTest::newRow("whole word inside another") << "a concatenation" << "cat" << Whole << false;
        QTest::newRow("whole word and case") << "a CAT sat" << "cat" << (Whole | Case) << false;
        QTest::newRow("NUL and odd characters") << QString::fromUtf8("x\0y \xef\xbf\xbd z", 10) << "z" << 0 << true;
    }

    void patterns()
    {
        QFETCH(QString, message);
        QFETCH(QString, pattern);
        QFETCH(int, flags);
        QFETCH(bool, found);
        writeFile(partnerFolder(Ann) + "/1400000000", record(1400000000, '<', message));
        const QList<HistorySearchData> hits = search(pattern, QTextDocument::FindFlags(flags));
        QCOMPARE(hits.size(), found ? 1 : 0);
        if (found) {
            QCOMPARE(hits.first().jid, Ann);
            QCOMPARE(hits.first().fileName, QFileInfo(partnerFolder(Ann) + "/1400000000").absoluteFilePath());
            QCOMPARE(hits.first().dateTime, QDateTime::fromSecsSinceEpoch(1400000000));
        }
    }

    // Only messages are searched; a file gives one hit however many
    // matches it holds.
    void oneHitPerFile()
    {
        QByteArray bytes;
        for (int i = 0; i < 10; ++i)
            bytes += record(1400000000 + i, '>', QStringLiteral("match %1").arg(i), QStringLiteral("needle"));
        writeFile(partnerFolder(Ann) + "/1400000000", bytes);
        writeFile(partnerFolder(Ann) + "/1400000100", record(1400000100, '<', "nothing", "needle"));
        QCOMPARE(fileNames(search("match")), QStringList{"1400000000"});
        QCOMPARE(search("needle").size(), 0);
    }

    void partnerLimitAndProgress()
    {
        for (int i = 0; i < 2; ++i) {
            writeFile(partnerFolder(Ann) + QStringLiteral("/14000000%1").arg(i), record(1400000000, '<', "word"));
            writeFile(partnerFolder(Bob) + QStringLiteral("/14000000%1").arg(i), record(1400000000, '<', "word"));
        }
        QList<int> progress;
        const QList<HistorySearchData> all = search("word", {}, QString(), &progress);
        QCOMPARE(all.size(), 4);
        QCOMPARE(progress, (QList<int>{0, 25, 50, 75}));
        const QList<HistorySearchData> bob = search("word", {}, Bob, &progress);
        QCOMPARE(bob.size(), 2);
        for (const HistorySearchData &hit : bob)
            QCOMPARE(hit.jid, Bob);
        QCOMPARE(progress, (QList<int>{0, 50}));
    }

    void badNamesAndFiles()
    {
        writeFile(partnerFolder(Ann) + "/notanumber", record(1, '<', "word") + record(2, '<', "word again"));
        QByteArray cut = record(1400000000, '<', "word early") + record(1400000001, '<', "word late");
        cut.chop(3);
        writeFile(partnerFolder(Bob) + "/1400000000", cut);
        writeFile(partnerFolder(Bob) + "/1400000100", record(1400000100, '<', "cut") + QByteArray("\0\0", 2));
        TraceCapture trace;
        const QList<HistorySearchData> hits = search("word");
        QCOMPARE(fileNames(hits), QStringList{"1400000000"});
        QCOMPARE(trace.matching("error while parse timestamp,file: ").size(), 2);
        QCOMPARE(trace.matching("ends inside the record").size(), 1);
        // The whole records of a cut file are still searched.
        QCOMPARE(fileNames(search("cut")), QStringList{"1400000100"});
    }

    // A stop that comes right after the start, before the run has begun,
    // still ends it before its first file.
    void stopRightAfterStart()
    {
        for (int i = 0; i < 1000; ++i)
            writeFile(partnerFolder(Ann) + QStringLiteral("/%1").arg(1400000000 + i), record(1400000000, '<', "word"));
        CHistorySearchThread thread;
        QSignalSpy progress(&thread, &CHistorySearchThread::progress);
        thread.setPattern("word");
        thread.start();
        thread.stop();
        QVERIFY(TestSupport::waitForFinished(thread, 60000));
        QCoreApplication::processEvents();
        QCOMPARE(progress.size(), 0);
        QCOMPARE(thread.result().size(), 0);
    }

    // Only regular files are read: a conversation file that is a link to
    // an endless device is skipped with a warning, and the search ends with
    // the hits of the other files.
    void endlessFileSkipped()
    {
        writeFile(partnerFolder(Ann) + "/1400000000", record(1400000000, '<', "word"));
        QVERIFY(QFile::link("/dev/zero", partnerFolder(Ann) + "/1400000100"));
        QVERIFY(QFile::link("/dev/urandom", partnerFolder(Bob) + "/1400000200"));
        TraceCapture trace;
        CHistorySearchThread thread;
        thread.setPattern("word");
        thread.start();
        const bool finished = TestSupport::waitForFinished(thread, 30000);
        thread.stop();
        QVERIFY(finished);
        QCOMPARE(fileNames(thread.result()), QStringList{"1400000000"});
        QCOMPARE(trace.matching("not a regular file").size(), 2);
    }

    // Whole words: one rule for the search and for the painted matches, the
    // document's own find's (no letter or digit right before or after).
    void wholeWordsAgreeWithHighlighter_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("found");
        QTest::newRow("alone") << "a foo here" << "foo" << true;
        QTest::newRow("before an underscore") << "foo_bar" << "foo" << true;
        QTest::newRow("after an underscore") << "bar_foo" << "foo" << true;
        QTest::newRow("inside a word") << "afoob" << "foo" << false;
        QTest::newRow("after a digit") << "2foo" << "foo" << false;
        QTest::newRow("punctuation first, after a letter") << "a.x" << ".x" << false;
        QTest::newRow("punctuation first, after a blank") << "a .x" << ".x" << true;
        QTest::newRow("punctuation last, before a letter") << "x.y" << "x." << false;
        QTest::newRow("punctuation only, blanks around") << "a ( b" << "(" << true;
        QTest::newRow("punctuation only, before a letter") << "a (b" << "(" << false;
        QTest::newRow("second match stands alone") << "foobar foo" << "foo" << true;
        QTest::newRow("non-Latin letters around") << QString::fromUtf8("\xd0\xb0" "foo") << "foo" << false;
    }
    void wholeWordsAgreeWithHighlighter()
    {
        QFETCH(QString, message);
        QFETCH(QString, pattern);
        QFETCH(bool, found);
        writeFile(partnerFolder(Ann) + "/1400000000", record(1400000000, '<', message));
        QCOMPARE(search(pattern, QTextDocument::FindWholeWords).size(), found ? 1 : 0);
        CTextBrowser browser;
        browser.setPlainText(message);
        browser.setHigihlightedMatches(pattern, QTextDocument::FindWholeWords);
        browser.rehighlightMatches();
        bool painted = false;
        for (const QTextLayout::FormatRange &range : browser.document()->firstBlock().layout()->formats())
            painted = painted || range.format.background().color() == QColor(Qt::yellow);
        QCOMPARE(painted, found);
        browser.moveCursor(QTextCursor::Start);
        QCOMPARE(browser.selectNextMatch(pattern, QTextDocument::FindWholeWords), found);
    }

    void blankPatternKeepsHits()
    {
        writeFile(partnerFolder(Ann) + "/1400000000", record(1400000000, '<', "word"));
        CHistorySearchThread thread;
        thread.setPattern("word");
        thread.start();
        QVERIFY(TestSupport::waitForFinished(thread, 30000));
        QCOMPARE(thread.result().size(), 1);
        TraceCapture trace;
        thread.setPattern("   ");
        thread.start();
        QVERIFY(TestSupport::waitForFinished(thread, 30000));
        QVERIFY(trace.contains("CHistorySeatchThread: pattern is empty!"));
        QCOMPARE(thread.result().size(), 1);
        QCOMPARE(thread.pattern(), QStringLiteral("   "));
    }

    // A word at the end of a 100 MB message is found, with memory near
    // twice the message.
    void longMessage()
    {
        const int chars = 50 * 1024 * 1024;
        {
            QFile file(partnerFolder(Ann) + "/1400000000");
            QVERIFY(file.open(QIODevice::WriteOnly));
            QByteArray head = record(1400000000, '<', QString(), QString(), false);
            head.chop(4);
            QDataStream out(&head, QIODevice::Append);
            out << quint32(chars * 2);
            file.write(head);
            const QByteArray filler = QByteArray(1024 * 1024, 'a').replace("a", QByteArray("\0a", 2));
            for (int i = 0; i < chars * 2 / filler.size() - 1; ++i)
                file.write(filler);
            QByteArray tail(filler.size() - 10, '\0');
            for (int i = 1; i < tail.size(); i += 2)
                tail[i] = 'b';
            tail += QByteArray("\0 \0e\0n\0d", 8) + QByteArray("\0!", 2);
            file.write(tail);
        }
        const qint64 pid = QCoreApplication::applicationPid();
        const bool peakReset = TestSupport::resetPeakMemory(pid);
        const qint64 before = TestSupport::memoryKiB(pid, "VmRSS");
        const QList<HistorySearchData> hits = search("end!");
        QCOMPARE(hits.size(), 1);
        const qint64 added = TestSupport::memoryKiB(pid, "VmHWM") - before;
        // 2.5 times the record at most.
        if (peakReset)
            QVERIFY2(added <= 250 * 1024, qPrintable(QStringLiteral("%1 KiB added").arg(added)));
    }

    void model()
    {
        CJidModel::setUserName(Bob, QStringLiteral("Bob <b>B</b>"));
        CHistorySearchModel model;
        model.setDateTimeFormat(QStringLiteral("dd.MM.yyyy"));
        const QList<HistorySearchData> hits{
            {QStringLiteral("/h/bob/2"), QDateTime(QDate(2014, 5, 13), QTime(16, 53)), Bob},
            {QStringLiteral("/h/ann/1"), QDateTime(QDate(2013, 1, 2), QTime(1, 0)), Ann}};
        model.setModelData(hits);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.rowCount(model.index(0, 0)), 2);
        QCOMPARE(model.columnCount(), 2);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Bob <b>B</b>"));
        QCOMPARE(model.index(1, 0).data().toString(), Ann);
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("13.05.2014"));
        QCOMPARE(model.index(1, 1).data(55).toString(), Ann);
        QCOMPARE(model.index(0, 0).data(Qt::DecorationRole).value<QPixmap>().size(), QSize(24, 24));
        QVERIFY(!model.index(0, 1).data(Qt::DecorationRole).isValid());
        QVERIFY(!model.data(model.index(2, 0)).isValid());
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("User name"));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Date"));
        QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
        model.sort(0, Qt::DescendingOrder);
        QCOMPARE(model.fileName(model.index(0, 0)), QStringLiteral("/h/bob/2"));
        QCOMPARE(model.fileName(QModelIndex()), QString());
        model.clear();
        QCOMPARE(model.rowCount(), 0);
    }
};

QTEST_MAIN(HistorySearchTest)
#include "tst_search.moc"
