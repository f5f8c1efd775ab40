// The snapshot pop-up through the pop-up manager, on a 1920 x 1080 display
// of the test's own with openbox: what it hands back to the tracker on each
// way out, the preview, the discard question.
#include <QtTest>

#include "audio/audioplayer.h"
#include "core/configv2.h"
#include "shared/csnapshotpreviewwindow.h"
#include "account/cuserdata.h"
#include "core/snapshotevent.h"
#include "app/startup.h"
#include "core/timetrackingevent.h"
#include "core/ttchangestaterequestevent.h"
#include "core/zirkoeventmanager.h"
#include "notifications/popupmanager.h"
#include "notifications/snappopup.h"
#include "shared/cquestiondialog.h"
#include "support/busrecorder.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QCursor>
#include <QDialogButtonBox>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QPushButton>

namespace {

QImage picture(const QSize &size, Qt::GlobalColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// What the tracker hears of the pop-up.
QList<ZirkoEvent::ZirkoType> trackerTypes()
{
    return {ZirkoEvent::Snapshot, ZirkoEvent::DiscardCurrentSnapshot, ZirkoEvent::ChangeTTStateRequest};
}

} // namespace

class SnapPopupTest : public QObject
{
    Q_OBJECT

    // A new snapshot from the tracker, which does not hear its own event.
    SnapPopup *announce(BusRecorder &tracker, const QString &title = QStringLiteral("Editor"), bool sound = false,
                        const QString &soundFile = QString())
    {
        ZirkoEventManager::instance()->sendEvent(new SnapshotEvent(QStringLiteral("the memo"), title,
                                                                   picture(QSize(1920, 1080), Qt::blue),
                                                                   picture(QSize(640, 480), Qt::red), sound,
                                                                   soundFile),
                                                 &tracker);
        QCoreApplication::sendPostedEvents(PopupManager::instance());
        return PopupManager::instance()->snapPopup();
    }

    // Announced and resting on the screen.
    SnapPopup *shown(BusRecorder &tracker)
    {
        SnapPopup *popup = announce(tracker);
        if (popup && !QTest::qWaitFor([popup] { return popup->pos() == popup->targetPosition(); }))
            return nullptr;
        return popup;
    }

    void clickTrash(SnapPopup *popup)
    {
        QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, popup->trashRect().center());
    }

private slots:
    void initTestCase()
    {
        registerMetaTypes();
        ConfigV2::set_path2files(TestSupport::configDir());
        QCursor::setPos(960, 540);
        CUserData::setUserName(QStringLiteral("Ann Lee"));
        CUserData::setCurrentCompany(CTeam(QStringLiteral("7"), QStringLiteral("Acme"), false));
        PopupManager::instance();
    }

    void init()
    {
        TestSupport::storeSetting(QStringLiteral("Snapshots/notificationVisibleTime"), 5);
        TestSupport::storeSetting(QStringLiteral("Snapshots/confirmSnapshotRemoval"), true);
    }

    void cleanup()
    {
        if (SnapPopup *popup = PopupManager::instance()->snapPopup())
            popup->close();
        QTRY_VERIFY(PopupManager::instance()->balloons().isEmpty());
    }

    void layout()
    {
        SnapPopup popup;
        QCOMPARE(popup.objectName(), QString("SnapPopup"));
        QCOMPARE(popup.windowTitleRect(), QRect(5, 18, 130, 13));
        QCOMPARE(popup.screenRect(), QRect(5, 30, 110, 83));
        QCOMPARE(popup.cameraRect(), QRect(5, 30, 55, 41));
        QCOMPARE(popup.trashRect(), QRect(124, 81, 32, 32));
        QCOMPARE(popup.progressRect(), QRect(124, 39, 32, 32));
    }

    // The countdown runs out: the snapshot goes back to the tracker once,
    // accepted, and the manager does not show it again.
    void timeOutSendsOnce()
    {
        TestSupport::storeSetting(QStringLiteral("Snapshots/notificationVisibleTime"), 2);
        BusRecorder tracker(trackerTypes());
        const QString title = QStringLiteral("A very long window title that cannot fit in the balloon at all");
        QPointer<SnapPopup> popup = announce(tracker, title);
        QVERIFY(popup);
        QCOMPARE(popup->visibleTime(), 2);
        QCOMPARE(popup->userInfo(), CUserData::userAtCurrentCompany());
        QCOMPARE(popup->memo(), QString("the memo"));
        QVERIFY(popup->activeWindowTitle().endsWith(QChar(0x2026)));
        QCOMPARE(PopupManager::instance()->balloons().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!popup, 15000);
        QCoreApplication::sendPostedEvents();
        QTest::qWait(300);
        QVERIFY(!PopupManager::instance()->snapPopup());
        QCOMPARE(tracker.types(), QList<int>{ZirkoEvent::Snapshot});
        const SnapshotEvent *sent = tracker.events<SnapshotEvent>(ZirkoEvent::Snapshot).first();
        QVERIFY(sent->isAccepted());
        QCOMPARE(sent->memo(), QString("the memo"));
        QVERIFY(sent->activeWindowTitle().endsWith(QChar(0x2026)));
        QVERIFY(title.startsWith(sent->activeWindowTitle().chopped(1)));
        QCOMPARE(sent->desktopImage().size(), QSize(1920, 1080));
        QCOMPARE(sent->cameraImage().size(), QSize(640, 480));
        QVERIFY(!sent->playSound());
    }

    void trashWithoutConfirmation()
    {
        TestSupport::storeSetting(QStringLiteral("Snapshots/confirmSnapshotRemoval"), false);
        BusRecorder tracker(trackerTypes());
        QPointer<SnapPopup> popup = shown(tracker);
        QTest::mouseClick(popup, Qt::RightButton, Qt::NoModifier, popup->trashRect().center());
        QVERIFY(popup->isVisible());
        clickTrash(popup);
        QTRY_VERIFY(!popup);
        QCOMPARE(tracker.types(), (QList<int>{ZirkoEvent::DiscardCurrentSnapshot, ZirkoEvent::ChangeTTStateRequest}));
        QCOMPARE(tracker.events<TTChangeStateRequestEvent>(ZirkoEvent::ChangeTTStateRequest).first()->request(), 1);
    }

    // The tracker sleeps while the user decides; Cancel wakes it up and
    // leaves the countdown frozen; closing later sends the snapshot.
    void trashCancelled()
    {
        BusRecorder tracker(trackerTypes());
        QPointer<SnapPopup> popup = shown(tracker);
        QTRY_COMPARE(popup->ticks(), 1);
        clickTrash(popup);
        QPointer<CQuestionDialog> question = popup->questionDialog();
        QVERIFY(question);
        QTRY_VERIFY(question->isVisible());
        QCOMPARE(question->parentWidget(), popup.data());
        QVERIFY(question->findChild<QLabel *>(QStringLiteral("textLabel"))
                    ->text()
                    .startsWith("Discarding a snapshot means that this period will not be<br> logged.If you wish"));
        const int frozen = popup->remainingTime();
        // Asked again while open: another sleep, the same dialog.
        clickTrash(popup);
        QCOMPARE(popup->questionDialog(), question.data());
        QCOMPARE(tracker.events<TTChangeStateRequestEvent>(ZirkoEvent::ChangeTTStateRequest).size(), 2);
        question->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
        QList<int> requests;
        for (const TTChangeStateRequestEvent *event :
             tracker.events<TTChangeStateRequestEvent>(ZirkoEvent::ChangeTTStateRequest))
            requests << event->request();
        QCOMPARE(requests, (QList<int>{0, 0, 1})); // one wake-up: the connections are not doubled
        QTest::qWait(2500);
        QVERIFY(popup);
        QCOMPARE(popup->remainingTime(), frozen);
        QCOMPARE(tracker.count(ZirkoEvent::Snapshot), 0);

        QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, QPoint(148, 13)); // the close button
        QTRY_VERIFY(!popup);
        QCOMPARE(tracker.count(ZirkoEvent::Snapshot), 1);
        QCOMPARE(tracker.count(ZirkoEvent::DiscardCurrentSnapshot), 0);
    }

    void trashConfirmed()
    {
        BusRecorder tracker(trackerTypes());
        QPointer<SnapPopup> popup = shown(tracker);
        clickTrash(popup);
        QTRY_VERIFY(popup->questionDialog() && popup->questionDialog()->isVisible());
        popup->questionDialog()->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Discard)->click();
        QTRY_VERIFY(!popup);
        QCOMPARE(tracker.types(), (QList<int>{ZirkoEvent::ChangeTTStateRequest, ZirkoEvent::DiscardCurrentSnapshot,
                                              ZirkoEvent::ChangeTTStateRequest}));
    }

    void previewKeepsThePopup_data()
    {
        QTest::addColumn<int>("previewTime");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("visibleTime");
        QTest::newRow("3 s left") << 5 << 2 << 16;
        QTest::newRow("20 s left") << 21 << 1 << 21;
    }
    void previewKeepsThePopup()
    {
        QFETCH(int, previewTime);
        QFETCH(int, ticks);
        QFETCH(int, visibleTime);
        TestSupport::storeSetting(QStringLiteral("Snapshots/notificationVisibleTime"), previewTime);
        BusRecorder tracker(trackerTypes());
        QPointer<SnapPopup> popup = shown(tracker);
        QTRY_COMPARE_WITH_TIMEOUT(popup->ticks(), ticks, 10000);
        QTest::mouseClick(popup, Qt::RightButton, Qt::NoModifier, popup->screenRect().center());
        QVERIFY(!popup->previewWindow());
        QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, popup->screenRect().center());
        QCOMPARE(popup->visibleTime(), visibleTime);
        QPointer<CSnapshotPreviewWindow> preview = popup->previewWindow();
        QVERIFY(preview);
        QCOMPARE(preview->parentWidget(), popup.data());
        QVERIFY(preview->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(!preview->windowIcon().isNull());
        QTRY_VERIFY(preview->isVisible());
        QVERIFY(preview->windowState() & Qt::WindowMaximized);
        QTRY_COMPARE(preview->geometry().width(), 1920);
        auto *view = preview->findChild<QGraphicsView *>();
        QCOMPARE(view->scene()->sceneRect(), QRectF(0, 0, 1920, 1080));
        QCOMPARE(view->scene()->items().size(), 2);
        // Again: the same window, given the pictures again.
        QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, popup->screenRect().center());
        QCOMPARE(popup->previewWindow(), preview.data());
        QCOMPARE(view->scene()->items().size(), 2);
        // It goes with the pop-up.
        popup->close();
        QTRY_VERIFY(!preview);
        QCOMPARE(tracker.count(ZirkoEvent::Snapshot), 1);
    }

    void trackingOffSendsAtOnce()
    {
        BusRecorder tracker(trackerTypes());
        QPointer<SnapPopup> popup = shown(tracker);
        // Not to the manager, which would show the tracking-stopped balloon.
        ZirkoEventManager::instance()->sendEvent(new TimeTrackingEvent(0), PopupManager::instance());
        QCoreApplication::sendPostedEvents(popup);
        QVERIFY(!popup->isVisible()); // closed, not sliding
        QTRY_VERIFY(!popup);
        QCOMPARE(tracker.count(ZirkoEvent::Snapshot), 1);
        QCOMPARE(tracker.count(ZirkoEvent::DiscardCurrentSnapshot), 0);
    }

    // A new snapshot while the pop-up stands: it takes the new pictures and
    // slides out, which hands the snapshot on; beside another balloon too.
    void snapshotWhileShown_data()
    {
        QTest::addColumn<bool>("besideAnother");
        QTest::newRow("alone") << false;
        QTest::newRow("beside another balloon") << true;
    }
    void snapshotWhileShown()
    {
        QFETCH(bool, besideAnother);
        TestSupport::storeSetting(QStringLiteral("Snapshots/notificationVisibleTime"), 30);
        BusRecorder tracker(trackerTypes());
        if (besideAnother) {
            ZirkoEventManager::instance()->sendEvent(new TimeTrackingEvent(1), &tracker);
            QCoreApplication::sendPostedEvents(PopupManager::instance());
        }
        QPointer<SnapPopup> popup = announce(tracker, QStringLiteral("first"));
        QTRY_COMPARE(popup->pos(), popup->targetPosition());
        QCOMPARE(popup->column(), besideAnother ? 2 : 1);
        QCOMPARE(announce(tracker, QStringLiteral("second")), popup.data());
        QCOMPARE(popup->activeWindowTitle(), QString("second"));
        QTRY_VERIFY_WITH_TIMEOUT(!popup, 5000);
        QCOMPARE(tracker.count(ZirkoEvent::Snapshot), 1);
        QCOMPARE(tracker.events<SnapshotEvent>(ZirkoEvent::Snapshot).first()->activeWindowTitle(), QString("second"));
        QVERIFY(!PopupManager::instance()->snapPopup());
        if (besideAnother) {
            for (const QPointer<Popup> &balloon : PopupManager::instance()->balloons()) {
                if (balloon)
                    balloon->hide();
            }
        }
    }

    // A snapshot that asks for the sound makes the manager's player, once.
    void soundMakesThePlayer()
    {
        BusRecorder tracker(trackerTypes());
        QVERIFY(!PopupManager::instance()->findChild<ZirkoMultimedia::AudioPlayer *>());
        announce(tracker, QStringLiteral("quiet"), false, QStringLiteral("/no/such.wav"));
        QVERIFY(!PopupManager::instance()->findChild<ZirkoMultimedia::AudioPlayer *>());
        PopupManager::instance()->snapPopup()->close();
        QTRY_VERIFY(PopupManager::instance()->balloons().isEmpty());
        announce(tracker, QStringLiteral("loud"), true, QStringLiteral("/no/such.wav"));
        QCOMPARE(PopupManager::instance()->findChildren<ZirkoMultimedia::AudioPlayer *>().size(), 1);
    }
};

ZIRKO_OWN_DISPLAY_TEST_MAIN_ON(SnapPopupTest, "1920x1080x24")

#include "tst_snappopup.moc"
