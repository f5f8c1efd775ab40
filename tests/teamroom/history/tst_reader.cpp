// The history engine and reader: the newest conversation, days and months,
// both record kinds, bad files, stopping a run, the last load winning, and
// two engines at work while the colours and their settings change.
#include <QtTest>

#include <QTextDocument>

#include <atomic>
#include <functional>

#include "account/cuserdata.h"
#include "historyfixture.h"
#include "support/procmemory.h"
#include "support/tracecapture.h"
#include "teamroom/history/chistoryengine.h"
#include "teamroom/history/chistoryreader.h"
#include "teamroom/history/chistoryrecorddecoder.h"
#include "teamroom/history/historypage.h"
#include "teamroom/history/messageformat.h"
#include "testpaths.h"

using namespace HistoryFixture;

namespace {

const QString Ann = QStringLiteral("ann@example.com");
const QString TimeFormat = QStringLiteral("hh:mm:ss");

struct Line
{
    quint32 time;
    QChar direction;
    QString message;
};

QByteArray records(const QList<Line> &lines, bool withNames = true)
{
    QByteArray bytes;
    for (const Line &line : lines)
        bytes += record(line.time, line.direction, line.message, QStringLiteral("Stored"), withNames);
    return bytes;
}

// The text a run gives for the lines; a line of another direction gives
// an empty line.
QString expectedHtml(const QList<Line> &lines, int mode, const QString &partner,
                     const QString &format = TimeFormat)
{
    QString html;
    for (const Line &line : lines) {
        const QString time = QDateTime::fromSecsSinceEpoch(line.time).toString(format);
        QString text;
        if (line.direction == QLatin1Char('<'))
            text = mode ? formatHistoryIncomingMessage(line.message, time, partner)
                        : formatRecentIncomingMessage(line.message, time, partner);
        else if (line.direction == QLatin1Char('>'))
            text = mode ? formatHistoryOutgoingMessage(line.message, time, QStringLiteral("Bo"))
                        : formatRecentOutgoingMessage(line.message, time, QStringLiteral("Bo"));
        if (!text.isEmpty() || !html.isEmpty())
            html += historyParagraph(text);
    }
    if (!html.isEmpty())
        html += historyParagraph(QString());
    return html;
}

QString render(const QStringList &files, int mode = CHistoryEngine::HistoryMode, const QString &partner = "Ann")
{
    CHistoryEngine engine;
    engine.setFileNames(files);
    engine.setMode(mode);
    engine.setInterlocutorUserName(partner);
    engine.setDateTimeFormat(TimeFormat);
    engine.start();
    engine.wait();
    return engine.html();
}

QDateTime daysAgo(int days)
{
    return QDateTime::currentDateTime().addDays(-days);
}

// Records with and without the user name by turns.
QByteArray mixedRecords(const QList<Line> &lines)
{
    QByteArray bytes;
    for (int n = 0; n < lines.size(); ++n)
        bytes += record(lines.at(n).time, lines.at(n).direction, lines.at(n).message, QStringLiteral("Stored"), n % 2);
    return bytes;
}

// A message whose text, as stored, holds what reads as a whole record of
// its own (time, ':', '>', ':', a length and "fak"): a reader that took up
// a file anywhere but at a record's start would show it.
QString recordLikeText(int n)
{
    const QChar fake[] = {QChar(0x6553), QChar(0xf100), QChar(u':'), QChar(u'>'), QChar(u':'),
                          QChar(0),      QChar(6),      QChar(u'f'), QChar(u'a'), QChar(u'k')};
    return QStringLiteral("text %1 ").arg(n) + QString(fake, 10) + QStringLiteral(" end");
}

QList<Line> numberedLines(int count, int from = 0, int size = 0)
{
    QList<Line> lines;
    for (int n = from; n < from + count; ++n) {
        QString text = QStringLiteral("line %1").arg(n);
        if (size > text.size())
            text += QString(size - text.size(), QLatin1Char('x'));
        lines << Line{quint32(1700000000 + n), n % 3 ? QChar('<') : QChar('>'), text};
    }
    return lines;
}

// The texts a reader delivers, one a load or a page.
QStringList delivered(QSignalSpy &finished)
{
    QStringList texts;
    for (const QList<QVariant> &arguments : finished)
        texts << arguments.at(0).toString();
    return texts;
}

// Creation days for the tests, by file name.
QHash<QString, QDateTime> g_created;

qint64 peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// One load of a reader, as a row of a table gives it.
using Load = std::function<void(CHistoryReader *)>;

} // namespace

Q_DECLARE_METATYPE(QList<Line>)
Q_DECLARE_METATYPE(Load)

class HistoryReaderTest : public QObject
{
    Q_OBJECT
    QString m_folder;

private slots:
    void initTestCase()
    {
        setUp(TestPaths::testData() + QStringLiteral("/data/colors.conf"));
        CHistoryReader::setCreationTimeSource([](const QFileInfo &file) { return g_created.value(file.fileName()); });
    }

    void init()
    {
        QDir(historyRoot()).removeRecursively();
        m_folder = partnerFolder(Ann);
        g_created.clear();
    }

    void newestConversation()
    {
        writeFile(m_folder + "/100", records({{100, '<', "old"}}), daysAgo(1));
        writeFile(m_folder + "/200", records({{200, '<', "new"}, {201, '>', "reply"}}), daysAgo(0));
        CHistoryReader reader;
        reader.setDateTimeFormat(TimeFormat);
        QSignalSpy finished(&reader, &CHistoryReader::loadingFinished);
        reader.loadLastConversation(Ann, QStringLiteral("Ann"));
        QVERIFY(finished.wait());
        const QString html = finished.takeFirst().at(0).toString();
        QCOMPARE(html, expectedHtml({{200, '<', "new"}, {201, '>', "reply"}}, CHistoryEngine::RecentMode, "Ann"));
        // The recent colours of data/colors.conf: incoming #01..00, outgoing #02..00.
        QVERIFY(html.contains(QLatin1String("color:#010200;")) && html.contains(QLatin1String("color:#020200;")));
        QCOMPARE(reader.lastConversationDateTime().toUTC().toString(Qt::ISODate), QStringLiteral("1970-01-01T00:03:20Z"));
    }

    // A file whose name is no number is no conversation: it is skipped even
    // when it is the newest.
    void strayFilesSkipped()
    {
        writeFile(m_folder + "/200", records({{200, '<', "kept"}}), daysAgo(1));
        writeFile(m_folder + "/notes", records({{300, '<', "stray"}}), daysAgo(0));
        writeFile(m_folder + "/300.bak", records({{300, '<', "stray"}}), daysAgo(0));
        g_created = {{"200", daysAgo(1)}, {"notes", daysAgo(0)}, {"300.bak", daysAgo(0)}};
        TraceCapture trace;
        CHistoryReader reader;
        reader.setDateTimeFormat(TimeFormat);
        QSignalSpy finished(&reader, &CHistoryReader::loadingFinished);
        reader.loadLastConversation(Ann, QStringLiteral("Ann"));
        QVERIFY(finished.wait());
        QCOMPARE(finished.takeFirst().at(0).toString(), expectedHtml({{200, '<', "kept"}}, 0, "Ann"));
        QVERIFY(trace.contains(QStringLiteral("CHistoryReader: skipped ") + m_folder + "/notes - not a conversation file"));
        QCOMPARE(reader.conversationsInThisMonth(Ann, daysAgo(1).date()).value(0), daysAgo(1).date());
        QCOMPARE(reader.loadHistory(Ann, QStringLiteral("Ann"), QDate()), daysAgo(1).date());
        QVERIFY(finished.wait());
        QCOMPARE(finished.takeFirst().at(0).toString(), expectedHtml({{200, '<', "kept"}}, 1, "Ann"));
    }

    void recordKinds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<Line>>("lines");
        const QList<Line> three{{1700000000, '<', "hi <b>"}, {1700000001, '>', "a\nb"}, {1700000002, '<', "x@ab.cd"}};
        QTest::newRow("three records, three lines") << records(three) << three;
        QTest::newRow("no user names") << records(three, false) << three;
        QTest::newRow("mixed") << records(three.mid(0, 1), false) + records(three.mid(1, 1)) + records(three.mid(2), false)
                               << three;
        const QList<Line> early{{10, '<', "a"}, {10, '>', "b"}, {12, '<', "cc"}, {2, '>', "d"}};
        QTest::newRow("mixed, early times") << records(early.mid(0, 1), false) + records(early.mid(1, 1))
                                                   + records(early.mid(2, 1), false) + records(early.mid(3))
                                            << early;
        QTest::newRow("empty file") << QByteArray() << QList<Line>();
    }

    void recordKinds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<Line>, lines);
        const QString file = writeFile(m_folder + "/100", bytes);
        QCOMPARE(render({file}), expectedHtml(lines, CHistoryEngine::HistoryMode, "Ann"));
    }

    // Without a stored user name, the user's own lines are shown under the
    // account's name (the own chat address), as the live ones are.
    void ownLinesWithoutUserName()
    {
        const QString file = writeFile(m_folder + "/100", records({{1700000000, '>', "mine"}, {1700000001, '<', "yours"}}));
        CUserData::setUserName(QString());
        const QString account = CUserData::displayName();
        const QString recent = render({file}, CHistoryEngine::RecentMode);
        const QString history = render({file});
        CUserData::setUserName(QStringLiteral("Bo"));
        QVERIFY(!account.isEmpty());
        for (const QString &html : {recent, history}) {
            QVERIFY2(!html.contains(QStringLiteral("{userName")), qPrintable(html));
            QTextDocument shown;
            shown.setHtml(html);
            QVERIFY2(shown.toPlainText().contains(account + QStringLiteral(": mine")), qPrintable(shown.toPlainText()));
            QVERIFY2(shown.toPlainText().contains(QStringLiteral("Ann: yours")), qPrintable(shown.toPlainText()));
        }
    }

    void lastPage_data()
    {
        QTest::addColumn<QList<Line>>("lines");
        QTest::addColumn<bool>("mixedNames");
        QTest::addColumn<int>("shown");
        QTest::newRow("a short conversation") << numberedLines(10) << true << 10;
        QTest::newRow("more lines than a page") << numberedLines(1301) << true << 500;
        // 32 records of 8030 bytes fill 256 KiB, 33 would not fit.
        QTest::newRow("long messages") << numberedLines(100, 0, 4000) << false << 32;
        QList<Line> recordLike = numberedLines(1201);
        for (int n = 0; n < recordLike.size(); n += 2)
            recordLike[n].message = recordLikeText(n);
        QTest::newRow("texts that read as records") << recordLike << true << 500;
        QList<Line> huge = numberedLines(10);
        huge << Line{1800000000, '<', QString(400 * 1024, QLatin1Char('h'))};
        QTest::newRow("a huge message last") << huge << true << 1;
    }
    // The newest conversation comes as its last page: the last records, as
    // many as a page holds, each whole and read from its own start.
    void lastPage()
    {
        QFETCH(QList<Line>, lines);
        QFETCH(bool, mixedNames);
        QFETCH(int, shown);
        writeFile(m_folder + "/100", mixedNames ? mixedRecords(lines) : records(lines));
        CHistoryReader reader;
        reader.setDateTimeFormat(TimeFormat);
        QSignalSpy finished(&reader, &CHistoryReader::loadingFinished);
        reader.loadLastConversation(Ann, QStringLiteral("Ann"));
        QVERIFY(finished.wait(60000));
        QList<Line> expected = lines.mid(lines.size() - shown);
        if (expected.last().message.size() > HistoryPage::MaxBytes / 2)
            expected.last().message = expected.last().message.left(HistoryPage::MaxBytes / 2) + QChar(0x2026);
        QCOMPARE(delivered(finished), QStringList{expectedHtml(expected, CHistoryEngine::RecentMode, "Ann")});
        QCOMPARE(reader.hasEarlierPage(), shown < lines.size());
        QVERIFY(!reader.hasLaterPage());
        QCOMPARE(reader.lastConversationDateTime(), QDateTime::fromSecsSinceEpoch(100));
    }

    // A day's conversations and a file come a page at a time from their
    // start; the pages run on from one file into the next, and back.
    void pages()
    {
        const QList<Line> newer = numberedLines(800);
        const QList<Line> older = numberedLines(300, 800);
        writeFile(m_folder + "/200", mixedRecords(newer), daysAgo(0));
        writeFile(m_folder + "/100", records(older), daysAgo(0).addSecs(-60));
        g_created = {{"100", daysAgo(0)}, {"200", daysAgo(0)}};
        CHistoryReader reader;
        reader.setDateTimeFormat(TimeFormat);
        QSignalSpy finished(&reader, &CHistoryReader::loadingFinished);
        const auto page = [](const QList<Line> &lines) {
            return expectedHtml(lines, CHistoryEngine::HistoryMode, "Ann");
        };
        const auto state = [&reader] {
            return QStringLiteral("%1 %2 %3").arg(reader.pageNumber()).arg(reader.hasEarlierPage()).arg(reader.hasLaterPage());
        };
        reader.loadHistory(Ann, QStringLiteral("Ann"), QDate());
        QVERIFY(finished.wait());
        QCOMPARE(finished.last().at(0).toString(), page(newer.mid(0, 500)));
        QCOMPARE(state(), QStringLiteral("1 0 1"));
        reader.loadEarlierPage(); // there is none
        reader.loadLaterPage();
        reader.loadLaterPage(); // while one loads: nothing
        QVERIFY(finished.wait());
        QCOMPARE(finished.last().at(0).toString(), page(newer.mid(500) + older.mid(0, 200)));
        QCOMPARE(state(), QStringLiteral("2 1 1"));
        reader.loadLaterPage();
        QVERIFY(finished.wait());
        QCOMPARE(finished.last().at(0).toString(), page(older.mid(200)));
        QCOMPARE(state(), QStringLiteral("3 1 0"));
        reader.loadLaterPage(); // there is none
        reader.loadEarlierPage();
        QVERIFY(finished.wait());
        QCOMPARE(finished.last().at(0).toString(), page(newer.mid(500) + older.mid(0, 200)));
        QCOMPARE(state(), QStringLiteral("2 1 1"));
        reader.loadEarlierPage();
        QVERIFY(finished.wait());
        QCOMPARE(state(), QStringLiteral("1 0 1"));
        QCOMPARE(finished.size(), 5);

        // A day without conversations leaves no page to turn to.
        reader.loadHistory(Ann, QStringLiteral("Ann"), QDate(2001, 1, 1));
        QCOMPARE(state(), QStringLiteral("1 0 0"));

        // A file on its own, and a new load starts at its first page again.
        reader.loadFile(m_folder + "/100", QStringLiteral("Ann"));
        QVERIFY(finished.wait());
        QCOMPARE(finished.last().at(0).toString(), page(older));
        QCOMPARE(state(), QStringLiteral("1 0 0"));
    }

    // A conversation of 100 MB: its last page and its first come in memory
    // that follows the page, not the file (about 0.5 MiB; the whole file
    // took 480 MiB).
    void hundredMegabytes()
    {
#if defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer keeps freed blocks in its quarantine.
        const qint64 PageLoadKiB = 64 * 1024;
#else
        const qint64 PageLoadKiB = 8 * 1024;
#endif
        const QList<Line> block = numberedLines(1000, 0, 40);
        const QByteArray blockBytes = mixedRecords(block);
        const QString path = m_folder + "/100";
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            for (qint64 written = 0; written < 100 * 1000 * 1000; written += blockBytes.size())
                QVERIFY(file.write(blockBytes) == blockBytes.size());
        }
        const QList<QPair<const char *, std::function<void(CHistoryReader &)>>> loads{
            {"last page", [](CHistoryReader &reader) { reader.loadLastConversation(Ann, QStringLiteral("Ann")); }},
            {"first page", [&path](CHistoryReader &reader) { reader.loadFile(path, QStringLiteral("Ann")); }}};
        for (const auto &load : loads) {
            CHistoryReader reader;
            reader.setDateTimeFormat(TimeFormat);
            QSignalSpy finished(&reader, &CHistoryReader::loadingFinished);
            const bool peakReset = TestSupport::resetPeakMemory(QCoreApplication::applicationPid());
            const qint64 before = TestSupport::memoryKiB(QCoreApplication::applicationPid(), "VmRSS");
            load.second(reader);
            QVERIFY2(finished.wait(120000), load.first);
            const qint64 added = TestSupport::memoryKiB(QCoreApplication::applicationPid(), "VmHWM") - before;
            QVERIFY(peakReset);
            QVERIFY2(added < PageLoadKiB, qPrintable(QStringLiteral("%1: %2 KiB").arg(load.first).arg(added)));
            const QString html = finished.at(0).at(0).toString();
            const int mode = QLatin1String(load.first) == QLatin1String("last page") ? CHistoryEngine::RecentMode
                                                                                     : CHistoryEngine::HistoryMode;
            QCOMPARE(html, expectedHtml(mode == CHistoryEngine::RecentMode ? block.mid(500) : block.mid(0, 500), mode, "Ann"));
        }
    }

    // A bad file is read up to its fault; the next file is read all the same.
    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<Line>>("shown");
        QTest::addColumn<QString>("warning");
        const QList<Line> one{{1700000000, '<', "one"}};
        const QByteArray first = records(one);
        QTest::newRow("cut last record") << first + records({{1700000001, '>', "two"}}).left(18) << one
                                         << "CHistoryEngine: file %1 ends inside the record at byte 36";
        QTest::newRow("length past the end") << first + record(1, '>', "two").left(10) + QByteArray::fromHex("00100000")
                                             << one << "CHistoryEngine: file %1 ends inside the record at byte 36";
        QTest::newRow("bad first separator")
            << first + record(1700000001, '>', "two", "Bo", true, QLatin1Char(';')) + records(one) << one
            << "CHistoryEngine: bad file format,firstSeparator == ';' secondSeparator == ':'";
        QTest::newRow("bad second separator")
            << first + record(1700000001, '>', "two", "Bo", true, QLatin1Char(':'), QLatin1Char('-')) << one
            << "CHistoryEngine: bad file format,firstSeparator == ':' secondSeparator == '-'";
        QTest::newRow("odd length: read error, reading goes on")
            << first + record(1, '>', "x").left(10) + QByteArray::fromHex("00000003") + records(one) << one + one
            << "CHistoryEngine: read error";
        QTest::newRow("other direction: no line") << first + record(1700000001, '?', "x") << one + QList<Line>{{1, '?', "x"}}
                                                  << "";
    }

    void badFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<Line>, shown);
        QFETCH(QString, warning);
        const QString bad = writeFile(m_folder + "/100", bytes);
        const QList<Line> next{{1700000100, '>', "next file"}};
        const QString good = writeFile(m_folder + "/200", records(next));
        TraceCapture trace;
        QCOMPARE(render({bad, good}), expectedHtml(shown + next, CHistoryEngine::HistoryMode, "Ann"));
        if (!warning.isEmpty())
            QVERIFY2(trace.contains(warning.arg(bad)), qPrintable(trace.lines().join('\n')));
        QCOMPARE(readFile(bad), bytes); // nothing written to a bad file
    }

    void missingFiles()
    {
        const QList<Line> one{{1700000000, '<', "one"}};
        const QString good = writeFile(m_folder + "/200", records(one));
        const QString unreadable = writeFile(m_folder + "/300", records(one));
        QFile::setPermissions(unreadable, QFileDevice::WriteOwner);
        const bool asRoot = QFile(unreadable).open(QIODevice::ReadOnly);
        TraceCapture trace;
        QCOMPARE(render({QString(), m_folder + "/404", unreadable, good}),
                 expectedHtml(asRoot ? one + one : one, CHistoryEngine::HistoryMode, "Ann"));
        QVERIFY(trace.contains(QStringLiteral("CHistoryEngine: file name is empty!")));
        QVERIFY(trace.contains(QStringLiteral("CHistoryEngine: file ") + m_folder + "/404 is not exists"));
        if (!asRoot)
            QVERIFY(trace.contains(QStringLiteral("CHistoryEngine: can't open file ") + unreadable + " for read"));
    }

    void warningsOfARun()
    {
        const QString file = writeFile(m_folder + "/200", records({{1700000000, '<', "one"}}));
        TraceCapture trace;
        CHistoryEngine engine;
        engine.setFileName(file);
        engine.start();
        engine.wait();
        QVERIFY(trace.contains(QStringLiteral("CHistoryEngine: datetime format is empty")));
        QVERIFY(trace.contains(QStringLiteral("CHIstoryEngine: interlocutor user name is empty!")));
        QCOMPARE(engine.html(), historyParagraph(formatHistoryIncomingMessage("one", QString(), QString()))
                                    + historyParagraph(QString()));
    }

    // A 100 MB message: shown cut at 1 MiB, read in bounded memory, the
    // file untouched.
    void hugeMessage()
    {
        const QString path = m_folder + "/100";
        const qint64 messageBytes = 100 * 1000 * 1000;
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QDataStream out(&file);
            out << quint32(1700000000) << QChar(u':') << QChar(u'<') << QChar(u':') << quint32(messageBytes);
            const QByteArray block = QByteArray("\0x", 2).repeated(500 * 1000);
            for (qint64 written = 0; written < messageBytes; written += block.size())
                file.write(block);
            out << QStringLiteral("Bo");
            file.write(records({{1700000001, '>', "after"}}));
        }
        const QFileInfo before(path);
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        const bool peakReset = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
        clear.close();
        const qint64 peakBefore = peakKiB();
        TraceCapture trace;
        const QString html = render({path});
        const qint64 addedKiB = peakKiB() - peakBefore;

        const QString shown = QString(int(CHistoryRecordDecoder::MaxTextBytes / 2), 'x') + QChar(0x2026);
        QCOMPARE(html, historyParagraph(formatHistoryIncomingMessage(shown, "22:13:20", "Ann"))
                           + expectedHtml({{1700000001, '>', "after"}}, CHistoryEngine::HistoryMode, "Ann"));
        QVERIFY(trace.contains(QStringLiteral("CHistoryEngine: the message of 100000000 bytes at byte 0 of file ") + path
                               + " is shown cut at 1048576 bytes"));
        if (peakReset)
            QVERIFY2(addedKiB < 48 * 1024, qPrintable(QString::number(addedKiB) + " KiB"));
        const QFileInfo after(path);
        QCOMPARE(after.size(), before.size());
        QCOMPARE(after.lastModified(), before.lastModified());
    }

    // stop() ends the run before its next record; html() then gives what
    // was rendered.
    void stopBeforeNextRecord()
    {
        QList<Line> lines;
        for (quint32 i = 0; i < 10; ++i)
            lines << Line{1700000000 + i, '<', QString::number(i)};
        CHistoryEngine engine;
        engine.setFileNames({writeFile(m_folder + "/100", records(lines)), writeFile(m_folder + "/200", records(lines))});
        engine.setDateTimeFormat(TimeFormat);
        engine.setInterlocutorUserName(QStringLiteral("Ann"));
        QList<int> seen;
        connect(&engine, &CHistoryEngine::recordRead, this, [&](int count) {
                seen << count;
                if (count == 3)
                    engine.stop();
            }, Qt::BlockingQueuedConnection);
        engine.start();
        QTRY_VERIFY_WITH_TIMEOUT(engine.isFinished(), 60000);
        QCOMPARE(seen, (QList<int>{1, 2, 3}));
        QCOMPARE(engine.html(), expectedHtml(lines.mid(0, 3), CHistoryEngine::HistoryMode, "Ann"));
        // The next run starts afresh.
        disconnect(&engine, &CHistoryEngine::recordRead, this, nullptr);
        engine.setFileName(m_folder + "/200");
        engine.start();
        engine.wait();
        QCOMPARE(engine.html(), expectedHtml(lines, CHistoryEngine::HistoryMode, "Ann"));
    }

    // A stop that comes right after the start, before the run has begun,
    // still ends it before its first record.
    void stopRightAfterStart()
    {
        QList<Line> lines;
        for (quint32 i = 0; i < 10000; ++i)
            lines << Line{1700000000 + i, '<', QString::number(i)};
        CHistoryEngine engine;
        engine.setFileName(writeFile(m_folder + "/100", records(lines)));
        engine.setDateTimeFormat(TimeFormat);
        engine.setInterlocutorUserName(QStringLiteral("Ann"));
        QSignalSpy read(&engine, &CHistoryEngine::recordRead);
        engine.start();
        engine.stop();
        engine.wait();
        QCoreApplication::processEvents();
        QCOMPARE(read.size(), 0);
        QCOMPARE(engine.html(), QString());
    }

    // A load while a run is in progress stops it; only the last load's text
    // is delivered, once.
    void lastLoadWins()
    {
        QList<Line> many;
        for (quint32 i = 0; i < 20000; ++i)
            many << Line{1700000000 + i, i % 2 ? '<' : '>', QStringLiteral("message %1").arg(i)};
        const QString big = writeFile(m_folder + "/100", records(many), daysAgo(2));
        const QList<Line> few{{1700000000, '<', "few"}};
        const QString small = writeFile(m_folder + "/200", records(few), daysAgo(0));
        const QString empty = writeFile(m_folder + "/300", QByteArray(), daysAgo(1));
        CHistoryReader reader;
        reader.setDateTimeFormat(TimeFormat);
        QSignalSpy finished(&reader, &CHistoryReader::loadingFinished);
        reader.loadFile(big, QStringLiteral("Ann"));
        reader.loadFile(empty, QStringLiteral("Ann")); // no text: nothing delivered
        reader.loadFile(small, QStringLiteral("Ann"));
        QVERIFY(finished.wait());
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toString(), expectedHtml(few, CHistoryEngine::HistoryMode, "Ann"));
        // A load that renders nothing emits nothing; the next one is delivered.
        reader.loadFile(empty, QStringLiteral("Ann"));
        reader.loadLastConversation(Ann, QStringLiteral("Ann"));
        QVERIFY(finished.wait());
        QCOMPARE(finished.size(), 2);
        QCOMPARE(finished.at(1).at(0).toString(), expectedHtml(few, CHistoryEngine::RecentMode, "Ann"));
    }

    // A load that finds nothing, made while a long conversation's run is on
    // its way, disowns that run: its text never comes, the pages are gone,
    // and the next load is delivered as usual.
    void loadFindingNothing_data()
    {
        QTest::addColumn<Load>("first");
        QTest::addColumn<Load>("then");
        const QString folder = partnerFolder(Ann);
        const Load newest = [](CHistoryReader *reader) { reader->loadLastConversation(Ann, QStringLiteral("Ann")); };
        const Load day = [](CHistoryReader *reader) { reader->loadHistory(Ann, QStringLiteral("Ann"), QDate()); };
        const Load file = [folder](CHistoryReader *reader) {
            reader->loadFile(folder + "/100", QStringLiteral("Ann"));
        };
        const Load laterPage = [](CHistoryReader *reader) {
            QSignalSpy finished(reader, &CHistoryReader::loadingFinished);
            reader->loadHistory(Ann, QStringLiteral("Ann"), QDate());
            QVERIFY(finished.wait());
            reader->loadLaterPage();
        };
        const QString bob = QStringLiteral("bob@example.com");
        QTest::newRow("newest of a partner without conversations") << newest << Load([bob](CHistoryReader *reader) {
            reader->loadLastConversation(bob, QStringLiteral("Bob"));
        });
        QTest::newRow("day of a partner without conversations")
            << day << Load([bob](CHistoryReader *reader) { reader->loadHistory(bob, QStringLiteral("Bob"), QDate()); });
        QTest::newRow("day without conversations") << day << Load([](CHistoryReader *reader) {
            reader->loadHistory(Ann, QStringLiteral("Ann"), QDate(2001, 1, 1));
        });
        QTest::newRow("search hit whose file is gone") << file << Load([folder](CHistoryReader *reader) {
            reader->loadFile(folder + "/404", QStringLiteral("Ann"));
        });
        QTest::newRow("day without conversations, while a later page loads")
            << laterPage << Load([](CHistoryReader *reader) {
                   reader->loadHistory(Ann, QStringLiteral("Ann"), QDate(2001, 1, 1));
               });
    }

    void loadFindingNothing()
    {
        QFETCH(Load, first);
        QFETCH(Load, then);
        writeFile(m_folder + "/100", mixedRecords(numberedLines(3000)), daysAgo(1));
        g_created = {{"100", daysAgo(1)}};
        CHistoryReader reader;
        reader.setDateTimeFormat(TimeFormat);
        QSignalSpy finished(&reader, &CHistoryReader::loadingFinished);
        first(&reader);
        QVERIFY(reader.isLoading());
        const QStringList before = delivered(finished);
        then(&reader);
        // The reader is done once the run it waits for is delivered: at
        // once, as it waits for none.
        QTRY_VERIFY_WITH_TIMEOUT(!reader.isLoading(), 60000);
        QCoreApplication::processEvents(); // the end of the stopped run, queued
        QCOMPARE(delivered(finished), before);
        QCOMPARE(reader.pageNumber(), 1);
        QVERIFY(!reader.hasEarlierPage());
        QVERIFY(!reader.hasLaterPage());
        QVERIFY(reader.lastConversationDateTime().isNull());

        const QList<Line> few{{1700000000, '<', "few"}};
        reader.loadFile(writeFile(m_folder + "/200", records(few)), QStringLiteral("Ann"));
        QVERIFY(finished.wait());
        QCOMPARE(delivered(finished), before + QStringList{expectedHtml(few, CHistoryEngine::HistoryMode, "Ann")});
    }

    void loadFileWarnings()
    {
        TraceCapture trace;
        CHistoryReader reader;
        QSignalSpy finished(&reader, &CHistoryReader::loadingFinished);
        reader.loadFile(QString(), QStringLiteral("Ann"));
        reader.loadFile(m_folder + "/404", QStringLiteral("Ann"));
        QVERIFY(trace.contains(QStringLiteral("CHistoryReader: file name is empty!")));
        QVERIFY(trace.contains(QStringLiteral("CHistoryReader: file ") + m_folder + "/404 not exists"));
    }

    void days()
    {
        const QDate march5(2024, 3, 5), march7(2024, 3, 7), april1(2024, 4, 1);
        g_created = {{"1000", QDateTime(march5, QTime(10, 0))}, {"2000", QDateTime(march5, QTime(23, 59))},
                     {"3000", QDateTime(march7, QTime(0, 0))},  {"4000", QDateTime(april1, QTime(12, 0))}};
        writeFile(m_folder + "/4000", records({{4000, '<', "april"}}), daysAgo(4));
        writeFile(m_folder + "/1000", records({{1000, '<', "early"}}), daysAgo(3));
        writeFile(m_folder + "/2000", records({{2000, '>', "late"}}), daysAgo(2));
        writeFile(m_folder + "/3000", records({{3000, '<', "seventh"}}), daysAgo(1));
        CHistoryReader reader;
        reader.setDateTimeFormat(TimeFormat);
        QSignalSpy finished(&reader, &CHistoryReader::loadingFinished);

        QCOMPARE(reader.conversationsInThisMonth(Ann, QDate(2024, 3, 20)), (QList<QDate>{march7, march5}));
        QCOMPARE(reader.conversationsInThisMonth(Ann, QDate(2024, 4, 30)), QList<QDate>{april1});
        QCOMPARE(reader.conversationsInThisMonth(Ann, QDate(2023, 3, 1)), QList<QDate>());

        QCOMPARE(reader.loadHistory(Ann, QStringLiteral("Ann"), QDate()), march7);
        QVERIFY(finished.wait());
        QCOMPARE(finished.takeFirst().at(0).toString(), expectedHtml({{3000, '<', "seventh"}}, 1, "Ann"));

        // The day's most recently written conversation first.
        QCOMPARE(reader.loadHistory(Ann, QStringLiteral("Ann"), march5), march5);
        QVERIFY(finished.wait());
        QCOMPARE(finished.takeFirst().at(0).toString(),
                 expectedHtml({{2000, '>', "late"}, {1000, '<', "early"}}, 1, "Ann"));

        // A day without conversations starts nothing.
        QCOMPARE(reader.loadHistory(Ann, QStringLiteral("Ann"), QDate(2024, 3, 6)), QDate(2024, 3, 6));
        reader.loadFile(m_folder + "/4000", QStringLiteral("Ann"));
        QVERIFY(finished.wait());
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.takeFirst().at(0).toString(), expectedHtml({{4000, '<', "april"}}, 1, "Ann"));

        QCOMPARE(reader.loadHistory(QStringLiteral("bob@example.com"), QStringLiteral("Bob"), QDate()), QDate());
    }

    void creationTimeIsTheLastStatusChange()
    {
        const QString file = writeFile(m_folder + "/100", records({{100, '<', "a"}}), daysAgo(3));
        CHistoryReader::FileTime saved = [](const QFileInfo &info) { return g_created.value(info.fileName()); };
        CHistoryReader::setCreationTimeSource(nullptr);
        const QFileInfo info(file);
        QCOMPARE(CHistoryReader::creationTime(info), info.metadataChangeTime());
        QVERIFY(CHistoryReader::creationTime(info) != info.lastModified());
        CHistoryReader::setCreationTimeSource(saved);
    }

    void hasHistory()
    {
        CHistoryReader reader;
        QDir(historyRoot()).removeRecursively();
        QVERIFY(!reader.hasHistory());
        partnerFolder(Ann);
        partnerFolder(QStringLiteral("bob@example.com"));
        QVERIFY(!reader.hasHistory());
        writeFile(historyRoot() + "/bob@example.com/100", QByteArray());
        QVERIFY(reader.hasHistory());
    }

    // Addresses that would lead outside the history folder read nothing.
    void refusedJids_data()
    {
        QTest::addColumn<QString>("jid");
        QTest::newRow("climbs out") << "../../.ssh";
        QTest::newRow("separator") << "a/b";
        QTest::newRow("not UTF-8") << QString("a") + QChar(0xdc00) + QString("@b.c");
    }

    void refusedJids()
    {
        QFETCH(QString, jid);
        const QString outside = historyRoot() + "/" + jid;
        QDir().mkpath(outside);
        writeFile(outside + "/100", records({{100, '<', "outside"}}));
        g_created = {{"100", QDateTime(QDate(2024, 3, 5), QTime(10, 0))}};
        TraceCapture trace;
        CHistoryReader reader;
        QSignalSpy finished(&reader, &CHistoryReader::loadingFinished);
        reader.loadLastConversation(jid, QStringLiteral("X"));
        QCOMPARE(reader.loadHistory(jid, QStringLiteral("X"), QDate()), QDate());
        QCOMPARE(reader.conversationsInThisMonth(jid, QDate(2024, 3, 1)), QList<QDate>());
        QVERIFY(trace.contains(QStringLiteral("jidHistoryPath: refused jid")));
        writeFile(m_folder + "/200", records({{200, '<', "inside"}}));
        reader.loadLastConversation(Ann, QStringLiteral("Ann"));
        QVERIFY(finished.wait());
        QCOMPARE(finished.size(), 1);
        QVERIFY(finished.at(0).at(0).toString().contains(QLatin1String("inside")));
        QDir(historyRoot() + "/../../.ssh").removeRecursively();
    }

    // Two engines format at once while the colour table is read again and
    // one engine's settings change mid-run: each run keeps the settings it
    // started with. (Also run under ThreadSanitizer: tsan.sh.)
    void twoEnginesWithReloads()
    {
        QList<Line> lines;
        for (quint32 i = 0; i < 3000; ++i)
            lines << Line{1700000000 + i * 7, i % 3 ? '<' : '>',
                          i % 20 ? QStringLiteral("line %1 <&>").arg(i) : QStringLiteral("mail a%1@example.com").arg(i)};
        const QString file = writeFile(m_folder + "/100", records(lines));
        CHistoryEngine history;
        history.setFileName(file);
        history.setMode(CHistoryEngine::HistoryMode);
        history.setInterlocutorUserName(QStringLiteral("Ann <a>"));
        history.setDateTimeFormat(TimeFormat);
        CHistoryEngine recent;
        recent.setFileName(file);
        recent.setMode(CHistoryEngine::RecentMode);
        recent.setInterlocutorUserName(QStringLiteral("Cy"));
        recent.setDateTimeFormat(QStringLiteral("yyyy-MM-dd hh:mm"));
        // Every 500 records, on the engine's own thread: the colours read
        // again and the engine's settings changed under the run.
        std::atomic<int> reloads{0};
        auto midRun = [&reloads](CHistoryEngine *engine, CHistoryEngine::Mode other, int count) {
            if (count % 500)
                return;
            loadMessageColors();
            ++reloads;
            engine->setMode(other);
            engine->setInterlocutorUserName(QStringLiteral("Mallory"));
            engine->setDateTimeFormat(QStringLiteral("ss"));
            engine->setFileNames({});
        };
        connect(&history, &CHistoryEngine::recordRead, &history,
                [&](int n) { midRun(&history, CHistoryEngine::RecentMode, n); }, Qt::DirectConnection);
        connect(&recent, &CHistoryEngine::recordRead, &recent,
                [&](int n) { midRun(&recent, CHistoryEngine::HistoryMode, n); }, Qt::DirectConnection);
        history.start();
        recent.start();
        for (int i = 0; i < 100; ++i) {
            loadMessageColors(); // while both format
            formatIncomingMessage(QStringLiteral("live"), QStringLiteral("now"), QStringLiteral("Ann"));
            QCoreApplication::processEvents();
        }
        QTRY_VERIFY_WITH_TIMEOUT(history.isFinished() && recent.isFinished(), 120000);
        QCOMPARE(reloads.load(), 12);
        QCOMPARE(history.html(), expectedHtml(lines, CHistoryEngine::HistoryMode, "Ann <a>"));
        QCOMPARE(recent.html(), expectedHtml(lines, CHistoryEngine::RecentMode, "Cy", "yyyy-MM-dd hh:mm"));
    }
};

QTEST_GUILESS_MAIN(HistoryReaderTest)
#include "tst_reader.moc"
