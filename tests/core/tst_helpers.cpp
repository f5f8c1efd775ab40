#include <QtTest>

#include "core/imagehelpers.h"
#include "core/texthelpers.h"
#include "core/x11helpers.h"
#include "core/zirko.h"

#include <QGuiApplication>

class HelpersTest : public QObject
{
    Q_OBJECT
private slots:
    void statusIconPath_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("working");
        QTest::addColumn<QString>("name");
        QTest::newRow("offline, working") << int(Zirko::Offline) << 1 << "status_offline_active.png";
        QTest::newRow("offline, idle") << int(Zirko::Offline) << 0 << "workStatusPrivateUnavailable.png";
        QTest::newRow("not available, working") << int(Zirko::NotAvailable) << 1 << "status_offline_active.png";
        QTest::newRow("away, working") << int(Zirko::Away) << 1 << "status_idle.png";
        QTest::newRow("away, idle") << int(Zirko::Away) << 0 << "status_idle.png";
        QTest::newRow("busy, working") << int(Zirko::Busy) << 1 << "status_busy.png";
        QTest::newRow("busy, idle") << int(Zirko::Busy) << 0 << "workStatusPrivateUnavailable.png";
        QTest::newRow("available, working") << int(Zirko::Available) << 1 << "workStatusActiveAvailable.png";
        QTest::newRow("online, idle") << int(Zirko::Online) << 0 << "status_online_inactive.png";
        QTest::newRow("connecting, working") << int(Zirko::Connecting) << 1 << "status_offline_active.png";
        QTest::newRow("unknown status, working") << 7 << 1 << "status_offline_active.png";
        QTest::newRow("working 2 counts as not working") << 7 << 2 << "workStatusPrivateUnavailable.png";
        QTest::newRow("negative status") << -1 << 0 << "workStatusPrivateUnavailable.png";
    }

    void statusIconPath()
    {
        QFETCH(int, status);
        QFETCH(int, working);
        QFETCH(QString, name);
        QCOMPARE(::statusIconPath(status, working), ":/resources/images/" + name);
        QVERIFY(!statusImage(status, working).isNull());
        QVERIFY(!statusPixmap(status, working).isNull());
    }

    void resourcePictures()
    {
        QVERIFY(!resourceImage("app.png").isNull());
        QVERIFY(!resourceIcon("app.png").isNull());
        QVERIFY(!applicationIcon().isNull());
        QVERIFY(!noScreenshotPixmap().isNull());
        QVERIFY(resourcePixmap("no-such-picture.png").isNull());
    }

    void applicationPixmap()
    {
        const QPixmap natural = ::applicationPixmap(QSize(0, 0));
        QCOMPARE(natural.size(), resourceImage("app.png").size());
        QCOMPARE(::applicationPixmap().size(), natural.size());
        QCOMPARE(::applicationPixmap(QSize(32, 16)).size(), QSize(16, 16));
    }

    void relativeTimeText_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("secondsAgo");
        QTest::addColumn<QString>("text");
        const QDateTime now(QDate(2013, 6, 5), QTime(15, 30, 0));
        QTest::newRow("now") << now << 0 << "03:30 pm a moment ago";
        QTest::newRow("59 s") << now << 59 << "03:29 pm a moment ago";
        QTest::newRow("60 s") << now << 60 << "03:29 pm 1 minute ago";
        QTest::newRow("59 min") << now << 3599 << "02:30 pm 59 minutes ago";
        QTest::newRow("1 hour") << now << 3600 << "02:30 pm (about 1 hour ago)";
        QTest::newRow("86399 s") << now << 86399 << "03:30 pm (about 23 hours ago)";
        QTest::newRow("one day") << now << 86400 << "Jun 4 (1 day ago)";
        QTest::newRow("100000 s") << now << 100000 << "Jun 4 (1 day ago)";
        QTest::newRow("two days") << now << 2 * 86400 << "Jun 3 (2 days ago)";
        QTest::newRow("1295999 s") << now << 1295999 << "May 21 (14 days ago)";
        QTest::newRow("one more second") << now << 1296000 << "May 21";
        const QDateTime newYear(QDate(2014, 1, 2), QTime(10, 0, 0));
        QTest::newRow("year changed") << newYear << 1296000 << "12/18/13";
        QTest::newRow("in the future") << now << -600 << "03:40 pm a moment ago";
    }

    void relativeTimeText()
    {
        QFETCH(QDateTime, now);
        QFETCH(int, secondsAgo);
        QFETCH(QString, text);
        QCOMPARE(::relativeTimeText(now.addSecs(-secondsAgo), now), text);
    }

    void relativeTimeTextUsesTheClock()
    {
        const QDateTime when = QDateTime::currentDateTime().addSecs(-7200);
        QVERIFY(::relativeTimeText(when).endsWith("(about 2 hours ago)"));
    }

    void memoWithTaskText_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("text");
        QTest::newRow("code and description") << "tests" << "ABC-1" << "ABC-1: Fix login" << "ABC-1: Fix login - tests";
        QTest::newRow("description without the code") << "tests" << "ABC-1" << "Fix login" << "ABC-1: - tests";
        QTest::newRow("memo alone") << "tests" << "" << "" << "tests";
        QTest::newRow("no task, description kept out") << "tests" << "" << "Fix login" << "tests";
        QTest::newRow("task without memo") << "" << "ABC-1" << "ABC-1:Fix" << "ABC-1:Fix - ";
        QTest::newRow("all empty") << "" << "" << "" << "";
    }

    void memoWithTaskText()
    {
        QFETCH(QString, memo);
        QFETCH(QString, code);
        QFETCH(QString, description);
        QFETCH(QString, text);
        QCOMPARE(::memoWithTaskText(memo, code, description), text);
    }

    void fromSystemCodec()
    {
        QCOMPARE(::fromSystemCodec("plain memo"), QStringLiteral("plain memo"));
        QCOMPARE(::fromSystemCodec(QString()), QString());
    }

    void x11RootWindows()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X11 display");
        QVERIFY(x11Display());
        QCOMPARE(x11Display(), x11Display());
        QVERIFY(x11RootWindow(-1) != 0);
        QCOMPARE(x11RootWindow(0), x11RootWindow(-1));
        QCOMPARE(x11RootWindow(99), Window(0));
        x11Sync();
    }
};

QTEST_MAIN(HelpersTest)
#include "tst_helpers.moc"
