#include "snappopup.h"

#include "core/csettingsv2ro.h"
#include "shared/csnapshotpreviewwindow.h"
#include "core/czirko.h"
#include "core/discardcurrentsnapshotevent.h"
#include "core/imagehelpers.h"
#include "core/snapshotevent.h"
#include "core/timetrackingevent.h"
#include "core/trace.h"
#include "core/ttchangestaterequestevent.h"
#include "core/zirkoeventmanager.h"
#include "shared/cquestiondialog.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QStylePainter>
#include <QTimerEvent>

namespace {
const QSize ScreenSize(110, 83);
const int ButtonSide = 32;
// Sixteenths of a degree: 12 o'clock, and clockwise per remaining second.
const int PieStart = 1440;
const int PieStep = -95;
} // namespace

SnapPopup::SnapPopup(QWidget *parent)
    : Popup(parent)
{
    setObjectName(QStringLiteral("SnapPopup"));
    ZirkoEventManager::instance()->registerReceiver(this, ZirkoEvent::TimeTracking);
}

SnapPopup::~SnapPopup() = default;

CSnapshotPreviewWindow *SnapPopup::previewWindow() const
{
    return mpPreview.data();
}

CQuestionDialog *SnapPopup::questionDialog() const
{
    return mpQuestion.data();
}

QRect SnapPopup::windowTitleRect() const
{
    const int m = margin();
    const QRect caption = userInfoRect();
    return QRect(caption.left(), caption.top() + m + font().pointSize(), caption.width(), m + font().pointSize());
}

QRect SnapPopup::screenRect() const
{
    const int m = margin();
    return QRect(QPoint(m, height() - m - ScreenSize.height()), ScreenSize);
}

QRect SnapPopup::cameraRect() const
{
    const QRect screen = screenRect();
    return QRect(screen.left(), screen.top(), screen.width() / 2, screen.height() / 2);
}

QRect SnapPopup::trashRect() const
{
    const int m = margin();
    return QRect(width() - m - ButtonSide, height() - m - ButtonSide, ButtonSide, ButtonSide);
}

QRect SnapPopup::progressRect() const
{
    const int m = margin();
    return QRect(width() - m - ButtonSide, height() - 3 * m - 2 * ButtonSide, ButtonSide, ButtonSide);
}

void SnapPopup::setActiveWindowTitle(const QString &title)
{
    mWindowTitle = fontMetrics().elidedText(title, Qt::ElideRight, windowTitleRect().width());
    if (isVisible())
        update(windowTitleRect());
}

void SnapPopup::setDesktopImage(const QImage &image)
{
    mDesktopImage = image;
    if (isVisible())
        update(screenRect());
}

void SnapPopup::setCameraImage(const QImage &image)
{
    mCameraImage = image;
    if (isVisible())
        update(cameraRect());
}

void SnapPopup::setMemo(const QString &memo)
{
    mMemo = memo;
}

void SnapPopup::setPreviewTime(int seconds)
{
    setVisibleTime(seconds);
}

void SnapPopup::discardSnapshot()
{
    ZirkoEventManager::instance()->sendEvent(new DiscardCurrentSnapshotEvent());
    sendWakeUpRequest();
    mSendOnHide = false;
    close();
}

void SnapPopup::sendWakeUpRequest()
{
    ZirkoEventManager::instance()->sendEvent(new TTChangeStateRequestEvent(1));
}

void SnapPopup::paintTrashButton(QPainter *painter)
{
    const bool hovered = trashRect().contains(mapFromGlobal(QCursor::pos()));
    painter->drawPixmap(trashRect(), resourcePixmap(hovered ? QStringLiteral("trash_over.png")
                                                            : QStringLiteral("trash.png")));
}

void SnapPopup::paintProgress(QPainter *painter)
{
    painter->save();
    QRectF r = progressRect();
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::black);
    painter->drawEllipse(r.center(), r.height() / 2.2, r.width() / 2.2);
    r.adjust(2, 2, -2, -2);
    painter->setBrush(Qt::gray);
    const qreal radius = r.width() / 2.2;
    painter->drawEllipse(r.center(), radius, radius);
    const QRectF inner(r.center() - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
    painter->setBrush(QColor(QStringLiteral("#00CC00")));
    painter->drawPie(inner, PieStart, PieStep * remainingTime());
    painter->setPen(QPen(Qt::black, 2));
    painter->drawText(r, Qt::AlignHCenter | Qt::AlignVCenter, QString::number(remainingTime()));
    painter->restore();
}

void SnapPopup::timerEvent(QTimerEvent *event)
{
    Popup::timerEvent(event);
    if (!isTimerStopped() && event->timerId() == timerId())
        update(progressRect());
}

void SnapPopup::customEvent(QEvent *event)
{
    Popup::customEvent(event);
    if (event->type() != QEvent::Type(ZirkoEvent::TimeTracking))
        return;
    if (static_cast<TimeTrackingEvent *>(event)->state() == 0) {
        mSendOnHide = true;
        close();
    } else {
        qDebug() << "it's really strange! ";
    }
}

void SnapPopup::mousePressEvent(QMouseEvent *event)
{
    Popup::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    if (screenRect().contains(event->pos()))
        openPreview();
    else if (trashRect().contains(event->pos()))
        askToDiscard();
}

void SnapPopup::mouseMoveEvent(QMouseEvent *event)
{
    Popup::mouseMoveEvent(event);
    update(trashRect());
    if (screenRect().contains(event->pos())) {
        const QPixmap zoom = resourcePixmap(QStringLiteral("zoom_in.png"));
        setCursor(QCursor(zoom, zoom.width() / 2, zoom.height() / 2));
    } else {
        setCursor(Qt::ArrowCursor);
    }
}

void SnapPopup::paintEvent(QPaintEvent *event)
{
    Popup::paintEvent(event);
    QStylePainter painter(this);
    setupPainter(&painter);
    painter.drawText(windowTitleRect(), mWindowTitle, QTextOption());
    painter.drawImage(screenRect(), mDesktopImage);
    painter.drawImage(cameraRect(), mCameraImage);
    paintTrashButton(&painter);
    paintProgress(&painter);
}

void SnapPopup::hideEvent(QHideEvent *event)
{
    if (mSendOnHide) {
        auto *snapshot = new SnapshotEvent(mMemo, mWindowTitle, mDesktopImage, mCameraImage, false, QString());
        snapshot->accept();
        ZirkoEventManager::instance()->sendEvent(snapshot, this);
    }
    Popup::hideEvent(event);
}

void SnapPopup::openPreview()
{
    if (!mpPreview) {
        mpPreview = new CSnapshotPreviewWindow(this);
        mpPreview->setAttribute(Qt::WA_DeleteOnClose);
    }
    if (remainingTime() <= 15)
        setVisibleTime(16);
    mpPreview->setScreenImage(mDesktopImage);
    mpPreview->setCameraImage(mCameraImage);
    mpPreview->setWindowIcon(resourceIcon(QStringLiteral("app.png")));
    mpPreview->showMaximized();
}

void SnapPopup::askToDiscard()
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("Snapshots"));
    if (!settings.value(QStringLiteral("confirmSnapshotRemoval"), true).toBool()) {
        discardSnapshot();
        return;
    }
    // The countdown freezes while the user decides; the tracker sleeps.
    stopTimer();
    ZirkoEventManager::instance()->sendEvent(new TTChangeStateRequestEvent(0));
    if (!mpQuestion) {
        mpQuestion = new CQuestionDialog(this);
        connect(mpQuestion.data(), &QDialog::accepted, this, &SnapPopup::discardSnapshot);
        connect(mpQuestion.data(), &QDialog::rejected, this, &SnapPopup::sendWakeUpRequest);
        mpQuestion->setAttribute(Qt::WA_DeleteOnClose);
        mpQuestion->setText(tr("Discarding a snapshot means that this period will not be<br> logged.If you wish to add "
                               "offline time you may do so<br> in the Work Diary"));
    }
    CZirko::centerOnCursorScreen(mpQuestion.data());
    mpQuestion->show();
}
