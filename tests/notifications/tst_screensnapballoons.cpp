// The screensnap balloons through the pop-up manager, on a 1920 x 1080
// display of the test's own; links go to the recording xdg-open stub.
#include <QtTest>

#include "core/configv2.h"
#include "core/delayedssevent.h"
#include "core/shorturlevent.h"
#include "core/sssavedevent.h"
#include "app/startup.h"
#include "core/zirkoeventmanager.h"
#include "notifications/csspopup.h"
#include "notifications/delayedssballoon.h"
#include "notifications/popupmanager.h"
#include "notifications/sssavedballoon.h"
#include "support/browserstub.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QCursor>
#include <QStandardPaths>

namespace {

// Capture requests that pass the manager.
class CaptureTool : public QObject
{
public:
    CaptureTool() { ZirkoEventManager::instance()->registerReceiver(this, ZirkoEvent::DelayedSS); }
    QList<int> delays;

protected:
    void customEvent(QEvent *event) override { delays << static_cast<DelayedSSEvent *>(event)->delay(); }
};

template<typename T>
T *lastBalloon()
{
    const QList<QPointer<Popup>> balloons = PopupManager::instance()->balloons();
    return balloons.isEmpty() ? nullptr : qobject_cast<T *>(balloons.last().data());
}

void post(ZirkoEvent *event)
{
    ZirkoEventManager::instance()->sendEvent(event);
    QCoreApplication::sendPostedEvents();
}

} // namespace

class ScreensnapBalloonsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerMetaTypes();
        ConfigV2::set_path2files(TestSupport::configDir());
        QCursor::setPos(960, 540);
        PopupManager::instance();
    }
    void init() { BrowserStub::clear(); }

    void shortLinkOpensWhole()
    {
        const QString link = QStringLiteral("https://s.example.com/") + QString(60, QLatin1Char('a'));
        post(new ShortUrlEvent(QUrl(link), QUrl()));
        auto *popup = lastBalloon<CSSPopup>();
        QVERIFY(popup);
        QCOMPARE(popup->link(), link);
        QCOMPARE(popup->visibleTime(), 7);
        QCOMPARE(popup->linkRect(), QRect(0, 58, 161, 16));
        QVERIFY(popup->linkHitRect().width() > popup->width());
        QTRY_COMPARE(popup->pos(), popup->targetPosition());
        QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, popup->linkRect().center());
        QVERIFY(BrowserStub::waitForCalls(1));
        QCOMPARE(BrowserStub::calls().first(), link);
        popup->hide();
    }

    void delayedCaptureCountsDown()
    {
        post(new DelayedSSEvent(3, 1));
        CaptureTool tool; // hears only what the balloon hands on
        QPointer<DelayedSSBalloon> balloon = lastBalloon<DelayedSSBalloon>();
        QVERIFY(balloon);
        QCOMPARE(balloon->message(), QString("Capture in 3 seconds."));
        QCOMPARE(balloon->visibleTime(), 3);
        QCOMPARE(balloon->userInfo(), QString("Zirko Screensnap"));
        QStringList seen{balloon->message()};
        while (balloon && balloon->isVisible()) {
            if (seen.last() != balloon->message())
                seen << balloon->message();
            QTest::qWait(50);
        }
        QTRY_VERIFY(!balloon);
        QCOMPARE(seen, QStringList({"Capture in 3 seconds.", "Capture in 2 seconds.", "Capture in 1 seconds."}));
        QCoreApplication::sendPostedEvents();
        // Once, to the capture tool; the manager does not see it again.
        QCOMPARE(tool.delays, QList<int>{3});
        QVERIFY(!lastBalloon<DelayedSSBalloon>());
    }

    void savedImageLinks_data()
    {
        QTest::addColumn<bool>("onDesktop");
        QTest::newRow("desktop") << true;
        QTest::newRow("elsewhere") << false;
    }
    void savedImageLinks()
    {
        QFETCH(bool, onDesktop);
        const QString folder = onDesktop ? QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)
                                         : QDir::homePath() + QStringLiteral("/a #b");
        QDir().mkpath(folder);
        const QString file = folder + QStringLiteral("/shot 1%.png");
        post(new SsSavedEvent(file));
        auto *balloon = lastBalloon<SSSavedBalloon>();
        QVERIFY(balloon);
        QCOMPARE(balloon->message(), onDesktop ? QString("Image\nhas been saved on desktop")
                                               : QString("Image\nhas been saved locally"));
        QTRY_COMPARE(balloon->pos(), balloon->targetPosition());
        QTest::mouseClick(balloon, Qt::LeftButton, Qt::NoModifier, balloon->openFolderRect().center());
        QTest::mouseClick(balloon, Qt::RightButton, Qt::NoModifier, balloon->viewRect().center());
        QVERIFY(BrowserStub::waitForCalls(2));
        QCOMPARE(BrowserStub::calls().at(0), QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded));
        QCOMPARE(BrowserStub::calls().at(1), QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded));
        if (!onDesktop)
            QVERIFY(BrowserStub::calls().at(0).endsWith("/a%20%23b"));
        QVERIFY(balloon->isVisible());
        balloon->hide();
    }
};

ZIRKO_OWN_DISPLAY_TEST_MAIN_ON(ScreensnapBalloonsTest, "1920x1080x24")

#include "tst_screensnapballoons.moc"
