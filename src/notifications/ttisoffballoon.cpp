#include "ttisoffballoon.h"

#include "core/showmemodialogrequestevent.h"
#include "core/ttchangestaterequestevent.h"
#include "core/zirkoeventmanager.h"
#include "notifications/balloonbutton.h"

#include <QMouseEvent>
#include <QStylePainter>

TTIsOffBalloon::TTIsOffBalloon(QWidget *parent)
    : Popup(parent)
{
}

QRect TTIsOffBalloon::memoButtonRect() const
{
    // Both buttons as wide as "Memo...", side by side under the title.
    const QSize size = BalloonButton::size(this, tr("Memo..."));
    return QRect(QPoint(rect().center().x() - spacing() / 2 - size.width(),
                        height() - size.height() - BalloonButton::margin(this)),
                 size);
}

QRect TTIsOffBalloon::startButtonRect() const
{
    QRect button = memoButtonRect();
    button.moveLeft(rect().center().x() + spacing() / 2);
    return button;
}

void TTIsOffBalloon::paintEvent(QPaintEvent *event)
{
    Popup::paintEvent(event);
    QStylePainter painter(this);
    painter.save();
    QFont title = font();
    title.setBold(true);
    title.setPointSize(11);
    painter.setFont(title);
    setupPainter(&painter);
    const QRect titleRect(0, userInfoRect().height() + 6 * spacing(), width(), QFontMetrics(title).height());
    painter.drawText(titleRect, Qt::AlignTop | Qt::AlignHCenter, tr("Time tracking is off"));
    painter.restore();
    BalloonButton::paint(&painter, this, memoButtonRect(), tr("Memo..."), mMemoButtonPressed);
    BalloonButton::paint(&painter, this, startButtonRect(), tr("Start"), mStartButtonPressed);
}

void TTIsOffBalloon::mousePressEvent(QMouseEvent *event)
{
    Popup::mousePressEvent(event);
    ZirkoEventManager *bus = ZirkoEventManager::instance();
    if (memoButtonRect().contains(event->pos())) {
        mMemoButtonPressed = true;
        update(memoButtonRect());
        bus->sendEvent(new ShowMemoDialogRequestEvent());
    } else if (startButtonRect().contains(event->pos())) {
        mStartButtonPressed = true;
        update(startButtonRect());
        bus->sendEvent(new TTChangeStateRequestEvent(2));
    }
}

void TTIsOffBalloon::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    mMemoButtonPressed = false;
    mStartButtonPressed = false;
    update(memoButtonRect());
    update(startButtonRect());
}
