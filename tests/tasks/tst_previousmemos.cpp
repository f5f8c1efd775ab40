// The previous memos: the list rules, the per-user XML file and the record's
// stream form.
#include <QtTest>

#include "core/configv2.h"
#include "tasks/cpreviousmemosmodel.h"
#include "core/csettingsv2rw.h"
#include "account/cuserdata.h"
#include "core/czirko.h"
#include "app/startup.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"

using CMemoData = CPreviousMemosModel::CMemoData;

namespace {

void setKeeping(bool keep, int count)
{
    CSettingsV2RW settings;
    settings.setValue("TimeTracking/keepPreviousMemos", keep);
    settings.setValue("TimeTracking/keepPreviousMemosCount", count);
}

QStringList texts(const CPreviousMemosModel &model)
{
    QStringList result;
    for (const CMemoData &data : model.memos())
        result << data.text;
    return result;
}

QStringList numbered(int from, int to)
{
    QStringList result;
    for (int i = from; i <= to; ++i)
        result << QString("memo %1").arg(i);
    return result;
}

QStringList blanks(int count)
{
    QStringList result;
    for (int i = 0; i < count; ++i)
        result << QString();
    return result;
}

QByteArray readFile(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A file of count records "memo 1" ... stamped a minute apart.
QByteArray memoFile(int count, const QString &root = "PreviousMemos")
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root.toUtf8() + ">\n";
    for (int i = 1; i <= count; ++i)
        xml += QString("<memo><text>memo %1</text><timestamp>%2</timestamp><task_code/><task_id>t%1</task_id>"
                       "<task_description/></memo>\n").arg(i).arg(1700000000 + 60 * i).toUtf8();
    return xml + "</" + root.toUtf8() + ">\n";
}

CTask task(const QString &id, const QString &description = QString(), const QString &code = QString())
{
    return CTask("ann", id, description, QUrl(), code, QString());
}

} // namespace

class PreviousMemosTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerMetaTypes();
        ConfigV2::set_path2files(TestSupport::configDir());
        CUserData::setUserIdReceived("ann");
        CZirko::createLocations();
    }

    void init()
    {
        setKeeping(true, 10);
        QFile::remove(CPreviousMemosModel::fileName());
    }

    void fileName()
    {
        QCOMPARE(CPreviousMemosModel::fileName(), QDir::homePath() + "/.zirko/cache/tasks/ann_memo_cache.xml");
    }

    void registeredAtStartUpAfterTheReminderKind()
    {
        const int memo = QMetaType::type("CPreviousMemosModel::CMemoData");
        QVERIFY(memo != QMetaType::UnknownType);
        QCOMPARE(memo, qMetaTypeId<CMemoData>());
        QVERIFY(QMetaType::type("CAbstractReminder::ReminderType") < memo);
        QVERIFY(memo < QMetaType::type("CTask"));
    }

    void equality_data()
    {
        QTest::addColumn<CMemoData>("a");
        QTest::addColumn<CMemoData>("b");
        QTest::addColumn<bool>("equal");
        const QDateTime t1 = QDateTime::fromSecsSinceEpoch(1);
        const QDateTime t2 = QDateTime::fromSecsSinceEpoch(2);
        QTest::newRow("code and time differ") << CMemoData("m", "t", "A", t1) << CMemoData("m", "t", "B", t2) << true;
        QTest::newRow("task differs") << CMemoData("m", "t", "", t1) << CMemoData("m", "u", "", t1) << false;
        QTest::newRow("text differs") << CMemoData("m", "t", "", t1) << CMemoData("M", "t", "", t1) << false;
        QTest::newRow("no task") << CMemoData("m", "", "", t1) << CMemoData("m", "", "", t2) << true;
    }
    void equality()
    {
        QFETCH(CMemoData, a);
        QFETCH(CMemoData, b);
        QFETCH(bool, equal);
        QCOMPARE(a == b, equal);
        QCOMPARE(a != b, !equal);
    }

    void defaultRecord()
    {
        const QDateTime before = QDateTime::currentDateTime();
        const CMemoData data;
        QVERIFY(data.text.isEmpty() && data.taskId.isEmpty() && data.taskCode.isEmpty());
        QVERIFY(data.timestamp >= before && data.timestamp <= QDateTime::currentDateTime());
    }

    // Text, timestamp, task id, task code: built by hand, so the order is pinned.
    void streamForm()
    {
        CMemoData data("memo", "t-1", "C1", QDateTime::fromSecsSinceEpoch(1700000000));
        data.taskDescription = "not streamed";
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_4_5);
            out << data;
        }
        QByteArray expected;
        {
            QDataStream out(&expected, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_4_5);
            out << QString("memo") << QDateTime::fromSecsSinceEpoch(1700000000) << QString("t-1") << QString("C1");
        }
        QCOMPARE(bytes, expected);
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_4_5);
        CMemoData read;
        in >> read;
        QCOMPARE(read.text, QString("memo"));
        QCOMPARE(read.taskId, QString("t-1"));
        QCOMPARE(read.taskCode, QString("C1"));
        QCOMPARE(read.timestamp, QDateTime::fromSecsSinceEpoch(1700000000));
        QVERIFY(read.taskDescription.isEmpty());

        // A cut record leaves the target as it was.
        QDataStream cut(bytes.left(10));
        cut.setVersion(QDataStream::Qt_4_5);
        CMemoData untouched("kept", "", "", QDateTime());
        cut >> untouched;
        QCOMPARE(untouched.text, QString("kept"));
    }

    // The registration lets a record travel as a settings value.
    void settingsValue()
    {
        CMemoData data("über", "t-2", "C2", QDateTime::fromSecsSinceEpoch(1600000000));
        {
            CSettingsV2RW settings;
            settings.setValue("Test/memo", QVariant::fromValue(data));
        }
        CSettingsV2RW settings;
        const QVariant value = settings.value("Test/memo");
        QCOMPARE(value.userType(), qMetaTypeId<CMemoData>());
        QCOMPARE(value.value<CMemoData>().text, QString("über"));
        QCOMPARE(value.value<CMemoData>().timestamp, QDateTime::fromSecsSinceEpoch(1600000000));
        settings.remove("Test");
    }

    void appendRules_data()
    {
        QTest::addColumn<QStringList>("memos");
        QTest::addColumn<QStringList>("taskIds");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<int>("resets");
        QTest::newRow("blanks ignored, no reset") << QStringList{"  ", "", "\n\t"} << QStringList{"", "", ""}
                                                  << QStringList() << 0;
        QTest::newRow("same text and task once") << QStringList{"a", "a"} << QStringList{"t", "t"}
                                                 << QStringList{"a"} << 1;
        QTest::newRow("same text, other task") << QStringList{"a", "a", "a"} << QStringList{"t", "u", ""}
                                               << QStringList{"a", "a", "a"} << 3;
        QTest::newRow("untrimmed kept") << QStringList{" a "} << QStringList{""} << QStringList{" a "} << 1;
        QTest::newRow("ten") << numbered(1, 10) << blanks(10) << numbered(1, 10) << 10;
        QTest::newRow("eleventh drops the oldest") << numbered(1, 11) << blanks(11)
                                                   << numbered(2, 11) << 11;
    }
    void appendRules()
    {
        QFETCH(QStringList, memos);
        QFETCH(QStringList, taskIds);
        QFETCH(QStringList, kept);
        QFETCH(int, resets);
        CPreviousMemosModel model;
        QSignalSpy spy(&model, &QAbstractItemModel::modelReset);
        for (int i = 0; i < memos.size(); ++i)
            model.appendMemo(memos.at(i), task(taskIds.at(i)));
        QCOMPARE(texts(model), kept);
        QCOMPARE(model.rowCount(), kept.size());
        QCOMPARE(spy.count(), resets);
        model.clear();
    }

    void appendWithTask()
    {
        CPreviousMemosModel model;
        model.appendMemo("fixing", task("T-7", "T-7: Login page ", "LP"));
        const CMemoData data = model.memos().value(0);
        QCOMPARE(data.taskId, QString("T-7"));
        QCOMPARE(data.taskCode, QString("LP"));
        QCOMPARE(data.taskDescription, QString(": Login page"));
        QVERIFY(qAbs(data.timestamp.secsTo(QDateTime::currentDateTime())) < 5);
        QCOMPARE(model.data(model.index(0), Qt::DisplayRole).toString(), QString("LP: Login page - fixing"));
        QCOMPARE(model.data(model.index(0), Qt::ToolTipRole).toString(), QString("fixing"));
        QVERIFY(!model.data(model.index(0), Qt::EditRole).isValid());
        QVERIFY(!model.data(model.index(1), Qt::DisplayRole).isValid());
        QVERIFY(!model.data(QModelIndex(), Qt::DisplayRole).isValid());
        model.clear();
    }

    void rowAccessors()
    {
        CPreviousMemosModel model;
        model.appendMemo("  first  ", task("t1"));
        model.appendMemo("second", QString(), QDateTime::fromSecsSinceEpoch(5));
        QCOMPARE(model.currentIndex(), -1);
        QCOMPARE(model.currentMemo(), QString());
        model.setCurrentIndex(0);
        QCOMPARE(model.currentMemo(), QString("first"));
        QCOMPARE(model.memo(0), QString("  first  "));
        QCOMPARE(model.taskId(0), QString("t1"));
        QCOMPARE(model.taskId(model.count()), QString());
        QCOMPARE(model.memo(-1), QString());
        model.setCurrentIndex(7);
        QCOMPARE(model.currentIndex(), 7);
        QCOMPARE(model.currentMemo(), QString());
        QCOMPARE(model.columnCount(), 1);
        QVERIFY(!model.isExpired(CMemoData("x", "", "", QDateTime::fromSecsSinceEpoch(0))));
        model.clear();
    }

    void fileRoundTrip()
    {
        {
            CPreviousMemosModel model;
            for (int i = 1; i <= 11; ++i)
                model.appendMemo(QString("memo %1").arg(i), task(QString("t%1").arg(i), "desc", "C"));
            model.appendMemo("<b>&amp; \"quoted\"</b>\nnext line", task("x"));
        }
        const QByteArray xml = readFile(CPreviousMemosModel::fileName());
        QVERIFY(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PreviousMemos>\n    <memo>\n"));
        QCOMPARE(xml.count("<memo>"), 10);
        QVERIFY(xml.indexOf("memo 3") < xml.indexOf("memo 4"));
        QVERIFY(!xml.contains("memo 2<"));
        QVERIFY(xml.contains("<text>memo 3</text>\n        <timestamp>"));
        QVERIFY(xml.contains("</timestamp>\n        <task_code>C</task_code>\n        <task_id>t3</task_id>\n"
                             "        <task_description>desc</task_description>\n    </memo>"));

        CPreviousMemosModel model;
        model.loadPreviousMemos();
        QCOMPARE(texts(model), numbered(3, 11) << "<b>&amp; \"quoted\"</b>\nnext line");
        QCOMPARE(model.memos().at(0).taskDescription, QString("desc"));
        model.clear();
    }

    void fifteenRecordsLoadAsTheNewestTen()
    {
        writeFile(CPreviousMemosModel::fileName(), memoFile(15));
        CPreviousMemosModel model;
        QSignalSpy spy(&model, &QAbstractItemModel::modelReset);
        model.loadPreviousMemos();
        QCOMPARE(texts(model), numbered(6, 15));
        QCOMPARE(model.memos().first().timestamp, QDateTime::fromSecsSinceEpoch(1700000000 + 360));
        QCOMPARE(spy.count(), 1);
        // Loading again adds nothing, and the bound holds with what was held.
        model.loadPreviousMemos();
        QCOMPARE(model.count(), 10);
        model.appendMemo("newest", task(""));
        QCOMPARE(texts(model), numbered(7, 15) << "newest");
        model.clear();
    }

    void loadAppendsToWhatIsHeld()
    {
        writeFile(CPreviousMemosModel::fileName(), memoFile(3));
        CPreviousMemosModel model;
        model.appendMemo("typed", task(""));
        model.loadPreviousMemos();
        QCOMPARE(texts(model), QStringList{"typed"} << numbered(1, 3));
        model.clear();
    }

    void fileFields_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QStringList>("expected"); // text|taskId|code|description per record
        QTest::addColumn<qint64>("seconds");        // of the first record; -1: the time of loading
        QTest::newRow("bad timestamp is 1970")
            << QByteArray("<PreviousMemos><memo><text>a</text><timestamp>soon</timestamp></memo></PreviousMemos>")
            << QStringList{"a|||"} << qint64(0);
        QTest::newRow("negative timestamp is 1970")
            << QByteArray("<PreviousMemos><memo><text>a</text><timestamp>-5</timestamp></memo></PreviousMemos>")
            << QStringList{"a|||"} << qint64(0);
        QTest::newRow("missing timestamp is now")
            << QByteArray("<PreviousMemos><memo><text>a</text></memo></PreviousMemos>") << QStringList{"a|||"}
            << qint64(-1);
        QTest::newRow("other root, any order, repeats, unknown children")
            << QByteArray("<Other><memo><task_description>d</task_description><x>y</x><text>1</text>"
                          "<text>2</text><task_id>i</task_id><task_code>c</task_code><timestamp>60</timestamp>"
                          "</memo><note><memo><text>deep</text></memo></note></Other>")
            << QStringList{"2|i|c|d"} << qint64(60);
        QTest::newRow("nested text")
            << QByteArray("<P><memo><text>a<b>b</b>c</text><timestamp>1</timestamp></memo></P>")
            << QStringList{"abc|||"} << qint64(1);
        QTest::newRow("escapes and UTF-8")
            << QByteArray("<P><memo><text>&lt;&amp;&gt; \xc3\xbc</text><timestamp>1</timestamp></memo></P>")
            << QStringList{"<&> \xc3\xbc"
                           "|||"} << qint64(1);
    }
    void fileFields()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QStringList, expected);
        QFETCH(qint64, seconds);
        writeFile(CPreviousMemosModel::fileName(), xml);
        CPreviousMemosModel model;
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        model.loadPreviousMemos();
        QStringList records;
        for (const CMemoData &data : model.memos())
            records << QStringList{data.text, data.taskId, data.taskCode, data.taskDescription}.join('|');
        QCOMPARE(records, expected);
        const QDateTime stamp = model.memos().value(0).timestamp;
        if (seconds < 0)
            QVERIFY(stamp >= before && stamp <= QDateTime::currentDateTime());
        else
            QCOMPARE(stamp, QDateTime::fromSecsSinceEpoch(seconds));
        model.clear();
    }

    void unreadableFilesKeepTheList_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("trace");
        QTest::newRow("missing") << QByteArray() << "CPreviousMemosModel::loadPreviousMemos : can't read memo cache";
        QTest::newRow("not well-formed") << QByteArray("<PreviousMemos><memo><text>a</text></memo>")
                                         << "CPreviousMemosModel::loadPreviousMemos : can't parse prev memos";
        QTest::newRow("cut after good records") << memoFile(3).left(memoFile(3).size() - 10)
                                                << "CPreviousMemosModel::loadPreviousMemos : can't parse prev memos";
        QTest::newRow("too large") << QByteArray(CPreviousMemosModel::MaxFileSize + 1, ' ')
                                   << "is larger than";
    }
    void unreadableFilesKeepTheList()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, trace);
        if (!xml.isNull())
            writeFile(CPreviousMemosModel::fileName(), xml);
        CPreviousMemosModel model;
        model.appendMemo("held", task(""));
        QSignalSpy spy(&model, &QAbstractItemModel::modelReset);
        TraceCapture capture;
        model.loadPreviousMemos();
        QVERIFY2(capture.contains(trace), qPrintable(capture.lines().join('\n')));
        QCOMPARE(texts(model), QStringList{"held"});
        QCOMPARE(spy.count(), 1);
        model.clear();
    }

    void emptyListLeavesTheFile()
    {
        const QByteArray bytes = memoFile(2) + "<!-- as written by hand -->";
        writeFile(CPreviousMemosModel::fileName(), bytes);
        {
            CPreviousMemosModel model;
            model.sync();
        }
        QCOMPARE(readFile(CPreviousMemosModel::fileName()), bytes);
        QFile::remove(CPreviousMemosModel::fileName());
        {
            CPreviousMemosModel model;
        }
        QVERIFY(!QFileInfo::exists(CPreviousMemosModel::fileName()));
    }

    void keepingOff()
    {
        setKeeping(false, 10);
        const QByteArray bytes = memoFile(2);
        writeFile(CPreviousMemosModel::fileName(), bytes);
        {
            CPreviousMemosModel model;
            QCOMPARE(model.maximumSize(), 0);
            QSignalSpy spy(&model, &QAbstractItemModel::modelReset);
            model.loadPreviousMemos();
            model.appendMemo("a", task(""));
            model.appendMemo("b", QString(), QDateTime::currentDateTime());
            QCOMPARE(model.count(), 0);
            QCOMPARE(spy.count(), 3);
        }
        QCOMPARE(readFile(CPreviousMemosModel::fileName()), bytes);
    }

    void otherCountFromSettings()
    {
        setKeeping(true, 3);
        CPreviousMemosModel model;
        QCOMPARE(model.maximumSize(), 3);
        for (const QString &text : numbered(1, 5))
            model.appendMemo(text, task(""));
        QCOMPARE(texts(model), numbered(3, 5));
        model.clear();
    }

    void setMaximumSize()
    {
        CPreviousMemosModel model;
        for (const QString &text : numbered(1, 5))
            model.appendMemo(text, task(""));
        QTest::ignoreMessage(QtDebugMsg, "CPreviousMemosModel: maximum size can't be negative");
        model.setMaximumSize(-1);
        QCOMPARE(model.count(), 5);
        QCOMPARE(model.maximumSize(), 10);
        model.setMaximumSize(3);
        QCOMPARE(texts(model), numbered(3, 5));
        model.appendMemo("memo 6", task(""));
        QCOMPARE(texts(model), numbered(4, 6));
        model.clear();
    }

    // The older client's import: clear, append with given times, sync.
    void importForm()
    {
        {
            CPreviousMemosModel model;
            model.clear();
            model.appendMemo("old one", "t-1", QDateTime::fromSecsSinceEpoch(1371028800));
            model.appendMemo("old one", "t-1", QDateTime::fromSecsSinceEpoch(1371028900));
            model.appendMemo("  ", "t-2", QDateTime::fromSecsSinceEpoch(1371029000));
            model.sync();
            QCOMPARE(model.count(), 1);
            model.clear();
        }
        const QByteArray xml = readFile(CPreviousMemosModel::fileName());
        QVERIFY(xml.contains("<timestamp>1371028800</timestamp>"));
        QVERIFY(xml.contains("<task_code></task_code>") || xml.contains("<task_code/>"));
    }
};

QTEST_GUILESS_MAIN(PreviousMemosTest)
#include "tst_previousmemos.moc"
