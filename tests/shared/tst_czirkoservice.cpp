#include <QtTest>

#include "core/configv2.h"
#include "core/csettingsv2rw.h"
#include "core/czirko.h"
#include "shared/czirkoservice.h"
#include "support/browserstub.h"
#include "support/procmemory.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"
#include "testpaths.h"

#include <functional>

namespace {
const QString kWww = QStringLiteral("https://www.example.com");
const QString kTeam = QStringLiteral("https://team.example.com");

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer keeps freed blocks in quarantine (256 MB by default):
// there the bound only tells an unbounded reader from a bounded one.
const qint64 PeakKiB = 400 * 1024;
#else
const qint64 PeakKiB = 100 * 1024;
#endif

void setTemplate(const QString &key, const QString &value)
{
    CSettingsV2RW settings;
    settings.beginGroup(QStringLiteral("ZirkoServerTemplates"));
    if (value.isNull())
        settings.remove(key);
    else
        settings.setValue(key, value);
}

void setZirkoValue(const QString &key, const QVariant &value)
{
    CSettingsV2RW settings;
    settings.beginGroup(QStringLiteral("Zirko"));
    settings.setValue(key, value);
}

QString portraitFolder()
{
    return CZirko::location(CZirko::RosterPixmapsLocation);
}

QImage testImage()
{
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    return image;
}
} // namespace

using Operation = std::function<void()>;
Q_DECLARE_METATYPE(Operation)

class CZirkoServiceTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
        QVERIFY2(QStandardPaths::findExecutable(QStringLiteral("xdg-open")).startsWith(TestPaths::supportDir()),
                 "the recording xdg-open stub is not first on PATH");
    }
    void init()
    {
        BrowserStub::clear();
    }

    void pages_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("warnings");

        QTest::newRow("work diary") << Operation([] { CZirkoService::openWorkDiary("c1", "u1"); })
                                    << kWww + "/workdiary/c1/u1" << 0;
        QTest::newRow("work diary without user") << Operation([] { CZirkoService::openWorkDiary("c1", ""); })
                                                 << kWww + "/workdiary" << 1;
        QTest::newRow("work diary without both") << Operation([] { CZirkoService::openWorkDiary("", ""); })
                                                 << kWww + "/workdiary" << 2;
        QTest::newRow("work diary ids encoded") << Operation([] { CZirkoService::openWorkDiary("a/b", "u&1?"); })
                                                << kWww + "/workdiary/a%2Fb/u%261%3F" << 0;
        QTest::newRow("screensnaps") << Operation([] { CZirkoService::openScreensnaps("u1", "c2"); })
                                     << kTeam + "/scripts/resource_list?user_id=u1&company_id=c2" << 0;
        QTest::newRow("screensnaps ids encoded")
            << Operation([] { CZirkoService::openScreensnaps("u&x=1", "c/%2"); })
            << kTeam + "/scripts/resource_list?user_id=u%26x%3D1&company_id=c%2F%252" << 0;
        QTest::newRow("assigned task") << Operation([] { CZirkoService::openAssignedTask("c1", "T 7"); })
                                       << kWww + "/bugzilla/show_bug.cgi?cny=c1&id=T%207" << 0;
        QTest::newRow("open tasks") << Operation([] { CZirkoService::openOpenTasks("acme", "u1"); })
                                    << kWww + "/bugzilla/buglist.cgi?cny=acme&email1=u1&bug_status=NEW"
                                       "&bug_status=ASSIGNED&bug_status=REOPENED&emailtype1=exact&emailassigned_to1=1"
                                    << 0;
        QTest::newRow("time logs") << Operation(&CZirkoService::openTimelogs) << kWww + "/d/timelogs.php" << 0;
        QTest::newRow("reports") << Operation(&CZirkoService::openReports) << kTeam + "/reports" << 0;
        QTest::newRow("message center") << Operation(&CZirkoService::openMessageCenter) << kWww + "/mc" << 0;
        QTest::newRow("profile") << Operation(&CZirkoService::openProfile) << kWww + "/account.php" << 0;
    }
    void pages()
    {
        QFETCH(Operation, operation);
        QFETCH(QString, url);
        QFETCH(int, warnings);
        TraceCapture trace;
        operation();
        QVERIFY(BrowserStub::waitForCalls(1));
        QCOMPARE(BrowserStub::calls(), QStringList{url});
        QCOMPARE(trace.matching(QStringLiteral("CZirkoService: user id is empty")).size()
                     + trace.matching(QStringLiteral("CZirkoService: company id is empty")).size(),
                 warnings);
    }

    void openTasksFillsEveryPlaceholder()
    {
        setTemplate(QStringLiteral("OpenTasksPath"),
                    QStringLiteral("{httpswww}/t/{team}?a={uid}&b={team}&c={uid}{uid}"));
        // A value that looks like the other placeholder is not filled again.
        CZirkoService::openOpenTasks(QStringLiteral("acme"), QStringLiteral("{team}"));
        setTemplate(QStringLiteral("OpenTasksPath"), QString());
        QVERIFY(BrowserStub::waitForCalls(1));
        QCOMPARE(BrowserStub::calls(),
                 QStringList{kWww + "/t/acme?a=%7Bteam%7D&b=acme&c=%7Bteam%7D%7Bteam%7D"});
    }

    void timeAnalysisDates_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("range");
        QTest::newRow("15 January 2024") << "2024-01-15 12:00:00" << "start_date=12/31/2023&end_date=1/31/2024";
        QTest::newRow("March 2024") << "2024-03-10 12:00:00" << "start_date=2/29/2024&end_date=3/31/2024";
        QTest::newRow("March 2023") << "2023-03-31 12:00:00" << "start_date=2/28/2023&end_date=3/31/2023";
        QTest::newRow("December") << "2025-12-01 12:00:00" << "start_date=11/30/2025&end_date=12/31/2025";
        QTest::newRow("first day of a month") << "2024-05-01 00:30:00" << "start_date=4/30/2024&end_date=5/31/2024";
    }
    void timeAnalysisDates()
    {
        QFETCH(QString, now);
        QFETCH(QString, range);
        QProcess fixture;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
        // Only the date is faked, not the files' times: with them the font
        // caches look stale and the toolkit reads every font again (tens of
        // seconds under the sanitizers).
        env.insert(QStringLiteral("NO_FAKE_STAT"), QStringLiteral("1"));
        fixture.setProcessEnvironment(env);
        // faketime preloads its library ahead of the sanitizer runtime.
        TestSupport::addSanitizerOptions(fixture, QStringLiteral("verify_asan_link_order=0"));
        fixture.start(QStringLiteral("faketime"),
                      {now, TestPaths::programDir() + QStringLiteral("/service_fixture"), "timeanalysis", "c 1", "u&1"});
        QVERIFY(fixture.waitForFinished(30000));
        QCOMPARE(fixture.exitCode(), 0);
        QVERIFY(BrowserStub::waitForCalls(1));
        QCOMPARE(BrowserStub::calls(),
                 QStringList{kTeam + "/team/scripts/report?company_id=c%201&type=Chart&range=custom&user_id=u%261"
                                     "&action=choose_custom_range&vs_users=&actually=1&" + range});
    }

    void timeAnalysisWithEmptyIds()
    {
        TraceCapture trace;
        const QString url = CZirkoService::timeAnalysisUrl(QString(), QString(), QDate(2024, 1, 15));
        QVERIFY(url.contains(QStringLiteral("?company_id=&type=Chart")));
        QVERIFY(url.contains(QStringLiteral("&user_id=&action")));
        QCOMPARE(trace.matching(QStringLiteral("CZirkoService: company id is empty")).size(), 1);
        QCOMPARE(trace.matching(QStringLiteral("CZirkoService: user id is empty")).size(), 1);
    }

    void schemes_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("http") << "http://www.example.com/a" << true;
        QTest::newRow("https") << "https://www.example.com/a?b=c" << true;
        QTest::newRow("ftp") << "ftp://ftp.example.com/pub" << true;
        QTest::newRow("mailto") << "mailto:someone@example.com" << true;
        QTest::newRow("upper case scheme") << "HTTPS://www.example.com/" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("data") << "data:text/html,<b>x</b>" << false;
        QTest::newRow("no scheme") << "www.example.com" << false;
        QTest::newRow("other program") << "ssh://host.example.com" << false;
    }
    void schemes()
    {
        QFETCH(QString, url);
        QFETCH(bool, opened);
        TraceCapture trace;
        QCOMPARE(CZirkoService::openUrl(QUrl(url)), opened);
        if (!opened) {
            QVERIFY(trace.contains(QStringLiteral("CZirkoService: refused to open a link")));
            // A link opened after the refused one is the only call recorded.
            QVERIFY(CZirkoService::openUrl(QUrl(QStringLiteral("https://www.example.com/after"))));
            QVERIFY(BrowserStub::waitForCalls(1));
            QCOMPARE(BrowserStub::calls(), QStringList{QStringLiteral("https://www.example.com/after")});
        } else {
            QVERIFY(BrowserStub::waitForCalls(1));
            QCOMPARE(BrowserStub::calls().size(), 1);
            QCOMPARE(QUrl(BrowserStub::calls().first()), QUrl(url));
        }
    }

    void emptyUrl()
    {
        TraceCapture trace;
        QVERIFY(!CZirkoService::openUrl(QUrl()));
        QVERIFY(trace.contains(QStringLiteral("CZirkoService: url is empty")));
    }

    void lineBreaks_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("marked");
        QTest::newRow("both") << QStringLiteral("a\r\nb") << QString::fromUtf16(u"a\u2590\u258Cb");
        QTest::newRow("none") << QStringLiteral("plain text") << QStringLiteral("plain text");
        QTest::newRow("line feeds only") << QStringLiteral("\nx\n") << QString::fromUtf16(u"\u258Cx\u258C");
        QTest::newRow("empty") << QString() << QString();
    }
    void lineBreaks()
    {
        QFETCH(QString, plain);
        QFETCH(QString, marked);
        QCOMPARE(CZirkoService::unescapeLineBreaks(marked), plain);
        QCOMPARE(CZirkoService::escapeLineBreaks(plain), marked);
        QCOMPARE(CZirkoService::unescapeLineBreaks(CZirkoService::escapeLineBreaks(plain)), plain);
    }

    void portraitSettings()
    {
        QCOMPARE(CZirkoService::portraitCacheExt(), QStringLiteral("jpeg"));
        QCOMPARE(CZirkoService::portraitCacheQuality(), 100);
    }

    void nullPortraitMakesNoFolder()
    {
        QDir(portraitFolder()).removeRecursively();
        QVERIFY(!CZirkoService::savePortrait(QImage(), QStringLiteral("u1")));
        QVERIFY(!QFileInfo::exists(portraitFolder()));
    }

    void portraitRoundTrip()
    {
        const QImage image = testImage();
        QVERIFY(CZirkoService::savePortrait(image, QStringLiteral("jane.doe_1")));
        const QString file = portraitFolder() + QStringLiteral("/jane.doe_1.jpeg");
        QVERIFY(QFileInfo::exists(file));
        QFile raw(file);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        QVERIFY(raw.read(2) == QByteArray("\xFF\xD8", 2)); // a JPEG
        const QImage loaded = CZirkoService::loadPortrait(QStringLiteral("jane.doe_1"));
        QCOMPARE(loaded.size(), image.size());
        const QColor centre = loaded.pixelColor(12, 8);
        QVERIFY(qAbs(centre.red() - 200) < 8 && qAbs(centre.green() - 40) < 8);

        // Saved again over the first one.
        QImage second(8, 8, QImage::Format_RGB32);
        second.fill(Qt::blue);
        QVERIFY(CZirkoService::savePortrait(second, QStringLiteral("jane.doe_1")));
        QCOMPARE(CZirkoService::loadPortrait(QStringLiteral("jane.doe_1")).size(), QSize(8, 8));
    }

    void portraitFormatFollowsTheSetting()
    {
        setZirkoValue(QStringLiteral("portraitCacheExt"), QStringLiteral("png"));
        QVERIFY(CZirkoService::savePortrait(testImage(), QStringLiteral("p1")));
        QVERIFY(QFileInfo::exists(portraitFolder() + QStringLiteral("/p1.png")));
        QCOMPARE(CZirkoService::loadPortrait(QStringLiteral("p1")).pixelColor(1, 1), QColor(200, 40, 40));
        // Written before the change: no longer looked for.
        QVERIFY(CZirkoService::loadPortrait(QStringLiteral("jane.doe_1")).isNull());
        setZirkoValue(QStringLiteral("portraitCacheExt"), QStringLiteral("jpeg"));
        QVERIFY(CZirkoService::loadPortrait(QStringLiteral("p1")).isNull());
    }

    void portraitOfAnotherFormatDoesNotLoad()
    {
        CZirko::makePath(portraitFolder());
        QVERIFY(testImage().save(portraitFolder() + QStringLiteral("/other.jpeg"), "PNG"));
        QVERIFY(CZirkoService::loadPortrait(QStringLiteral("other")).isNull());
    }

    // A cached portrait is read within the bounds of pictures from outside:
    // one declaring 20000 x 20000 is refused before any of it is decoded, a
    // large one is kept at the size portraits are shown at.
    void cachedPortraitIsBounded_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QSize>("kept");
        QTest::newRow("JPEG declaring 20000 x 20000") << "hostile-pictures/declares-20000.jpg" << QSize(0, 0);
        QTest::newRow("4096 x 4096 PNG") << "pictures/large-4096.png" << CZirkoService::portraitSize();
    }
    void cachedPortraitIsBounded()
    {
        QFETCH(QString, fixture);
        QFETCH(QSize, kept);
        setZirkoValue(QStringLiteral("portraitCacheExt"), QFileInfo(fixture).suffix() == "png" ? "png" : "jpeg");
        CZirko::makePath(portraitFolder());
        const QString file = portraitFolder() + QStringLiteral("/big.") + CZirkoService::portraitCacheExt();
        QFile::remove(file);
        QVERIFY(QFile::copy(TestPaths::supportDir() + QStringLiteral("/data/") + fixture, file));
        const qint64 pid = QCoreApplication::applicationPid();
        const qint64 before = TestSupport::memoryKiB(pid, "VmRSS");
        const bool peakReset = TestSupport::resetPeakMemory(pid);
        TraceCapture trace;
        const QImage portrait = CZirkoService::loadPortrait(QStringLiteral("big"));
        setZirkoValue(QStringLiteral("portraitCacheExt"), QStringLiteral("jpeg"));
        QCOMPARE(portrait.size(), kept);
        if (kept.isEmpty())
            QVERIFY(trace.contains(QStringLiteral("it declares 20000 x 20000")));
        const qint64 added = TestSupport::memoryKiB(pid, "VmHWM") - before;
        if (peakReset)
            QVERIFY2(added < PeakKiB, qPrintable(QStringLiteral("%1 KiB more at the peak").arg(added)));
    }

    void portraitNeverSaved()
    {
        QVERIFY(CZirkoService::loadPortrait(QStringLiteral("nobody")).isNull());
    }

    void unsafePortraitIds_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("leading slash") << QStringLiteral("/x");
        QTest::newRow("dot dot") << QStringLiteral("..");
        QTest::newRow("dot") << QStringLiteral(".");
        QTest::newRow("separator inside") << QStringLiteral("a/../../b");
        QTest::newRow("backslash") << QStringLiteral("a\\b");
        QTest::newRow("empty") << QString();
        QTest::newRow("blank") << QStringLiteral("a b");
        QTest::newRow("nul") << QString::fromUtf16(u"a\u0000b", 3);
        QTest::newRow("too long") << QString(129, QLatin1Char('a'));
        QTest::newRow("non ascii") << QString::fromUtf16(u"j\u00e4ne");
    }
    void unsafePortraitIds()
    {
        QFETCH(QString, id);
        TraceCapture trace;
        const QStringList before = QDir(QDir::homePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        QVERIFY(!CZirkoService::isSafeFileId(id));
        QVERIFY(!CZirkoService::savePortrait(testImage(), id));
        QVERIFY(CZirkoService::loadPortrait(id).isNull());
        QVERIFY(trace.contains(QStringLiteral("CZirkoService: refused portrait id")));
        QCOMPARE(QDir(QDir::homePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }

    void safePortraitIds_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("letters and digits") << QStringLiteral("abc123");
        QTest::newRow("punctuation") << QStringLiteral("a.b_c-d+e@f");
        QTest::newRow("dots inside") << QStringLiteral("..a");
        QTest::newRow("longest") << QString(128, QLatin1Char('z'));
    }
    void safePortraitIds()
    {
        QFETCH(QString, id);
        QVERIFY(CZirkoService::isSafeFileId(id));
        QVERIFY(CZirkoService::savePortrait(testImage(), id));
        QVERIFY(!CZirkoService::loadPortrait(id).isNull());
    }
};

QTEST_MAIN(CZirkoServiceTest)
#include "tst_czirkoservice.moc"
