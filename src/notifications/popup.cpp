#include "popup.h"
#include "popup_p.h"

#include "core/imagehelpers.h"
#include "core/trace.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScreen>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTimerEvent>

namespace {
const QSize BalloonSize(161, 118);
// The gap between a balloon and the screen's edge, and between columns.
const int Gap = 4;
} // namespace

PopupPrivate::PopupPrivate(Popup *q)
    : q_ptr(q)
{
}

QRect PopupPrivate::cursorScreen()
{
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

QPoint PopupPrivate::target() const
{
    Q_Q(const Popup);
    const QRect s = cursorScreen();
    const int w = q->width();
    const int h = q->height();
    QPoint p;
    switch (layoutPolicy.corner()) {
    case CLayoutPolicy::TopRight:
        p = QPoint(s.right() - w - Gap, s.top() + Gap);
        break;
    case CLayoutPolicy::BottomRight:
        p = QPoint(s.right() - column * (w + Gap), s.bottom() - h - Gap);
        break;
    case CLayoutPolicy::BottomLeft:
        p = QPoint(s.left() + Gap, s.bottom() - h - Gap);
        break;
    default:
        p = QPoint(s.left() + Gap, s.top() + Gap);
        break;
    }
    const CLayoutPolicy::Directions directions = layoutPolicy.directions();
    if (directions & CLayoutPolicy::Down)
        p.setY(s.bottom() - h - Gap);
    if (directions & CLayoutPolicy::Up)
        p.setY(s.top() + Gap);
    if (directions & CLayoutPolicy::Right)
        p.setX(s.right() - w - Gap);
    if (directions & CLayoutPolicy::Left)
        p.setX(s.left() + Gap);
    return p;
}

QPoint PopupPrivate::hidden() const
{
    Q_Q(const Popup);
    const QRect s = cursorScreen();
    const CLayoutPolicy::Corner corner = layoutPolicy.corner();
    const bool below = corner == CLayoutPolicy::BottomLeft || corner == CLayoutPolicy::BottomRight;
    return QPoint(target().x(), below ? s.top() + s.height() : -q->height());
}

void PopupPrivate::updateAnimation(bool slideOut)
{
    Q_Q(Popup);
    animation->stop();
    const QPoint to = target();
    const QPoint away = hidden();
    if (q->pos() == to || slideOut) {
        animation->setStartValue(to);
        animation->setEndValue(away);
    } else {
        q->move(away);
        animation->setStartValue(away);
        animation->setEndValue(to);
    }
}

void PopupPrivate::startTimer()
{
    Q_Q(Popup);
    stopTimer(false);
    timerId = q->QObject::startTimer(1000);
    ticks = 0;
}

void PopupPrivate::stopTimer(bool reset)
{
    Q_Q(Popup);
    if (timerId == -1)
        return;
    q->killTimer(timerId);
    timerId = -1;
    if (reset)
        ticks = 0;
}

void PopupPrivate::startHiding()
{
    Q_Q(Popup);
    stopTimer(true);
    if (animation->state() != QAbstractAnimation::Stopped) {
        hidePending = true;
    } else if (q->pos() == hidden()) {
        // Already off the screen (moved aside while shown): the prepared
        // slide would bring it in.
        qDebug() << Z_FUNC << ": close";
        q->close();
    } else {
        animation->start();
    }
}

void PopupPrivate::_q_animationFinished()
{
    Q_Q(Popup);
    updateAnimation(false);
    if (q->pos() == target()) {
        if (hidePending) {
            hidePending = false;
            animation->start();
        } else {
            startTimer();
        }
    }
    if (q->y() == hidden().y()) {
        qDebug() << Z_FUNC << ": close";
        q->close();
    }
}

Popup::Popup(QWidget *parent)
    : QFrame(parent, Qt::ToolTip | Qt::WindowStaysOnTopHint)
    , d_ptr(new PopupPrivate(this))
{
    Q_D(Popup);
    d->animation = new QPropertyAnimation(this, "pos", this);
    d->animation->setEasingCurve(QEasingCurve::Linear);
    d->animation->setDuration(200);
    connect(d->animation, SIGNAL(finished()), this, SLOT(_q_animationFinished()));
    setFixedSize(BalloonSize);
    QFont small = font();
    small.setPointSize(8);
    small.setBold(false);
    setFont(small);
    setMouseTracking(true);
    d->updateAnimation(false);
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Popup"));
}

Popup::~Popup() = default;

void Popup::paintBackground(QPainter *painter)
{
    painter->fillRect(contentsRect(), QColor(QStringLiteral("#FFFFDE")));
}

void Popup::paintBorder(QPainter *painter)
{
    painter->save();
    painter->setPen(QPen(QBrush(QColor(QStringLiteral("#676767"))), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->drawRect(rect());
    painter->restore();
}

void Popup::paintCloseButton(QPainter *painter, bool hovered)
{
    QStyle *style = QApplication::style();
    if (!style) {
        qDebug() << "Popup: could not paint content, style is null";
        return;
    }
    QStyleOptionToolButton option;
    option.initFrom(this);
    option.iconSize = QSize(16, 16);
    option.toolButtonStyle = Qt::ToolButtonIconOnly;
    option.subControls = QStyle::SC_ToolButton;
    option.activeSubControls = QStyle::SC_None;
    option.rect = closeButtonRect();
    option.icon = resourceIcon(hovered ? QStringLiteral("popupCloseButtonHover.png")
                                       : QStringLiteral("poupCloseButton.png"));
    style->drawComplexControl(QStyle::CC_ToolButton, &option, painter, this);
}

QRect Popup::closeButtonRect() const
{
    return QRect(width() - 21, 5, 16, 16);
}

int Popup::spacing() const
{
    return 4;
}

int Popup::margin() const
{
    return 5;
}

int Popup::visibleTime() const
{
    return d_func()->visibleTime;
}

int Popup::ticks() const
{
    return d_func()->ticks;
}

int Popup::remainingTime() const
{
    return visibleTime() - ticks();
}

int Popup::column() const
{
    return d_func()->column;
}

QString Popup::userInfo() const
{
    return d_func()->userInfo;
}

CLayoutPolicy Popup::layoutPolicy() const
{
    return d_func()->layoutPolicy;
}

QPoint Popup::targetPosition() const
{
    return d_func()->target();
}

QPoint Popup::hiddenPosition() const
{
    return d_func()->hidden();
}

void Popup::setVisibleTime(int seconds)
{
    qDebug() << "Seconds =" << seconds;
    d_func()->visibleTime = seconds;
}

void Popup::hide()
{
    d_func()->startHiding();
}

void Popup::moveAside()
{
    Q_D(Popup);
    ++d->column;
    d->updateAnimation(false);
}

void Popup::setUserInfo(const QString &text)
{
    Q_D(Popup);
    d->userInfo = fontMetrics().elidedText(text, Qt::ElideRight, userInfoRect().width());
    if (isVisible())
        update(userInfoRect());
}

void Popup::setLayoutPolicy(const CLayoutPolicy &policy)
{
    Q_D(Popup);
    d->layoutPolicy = policy;
    d->updateAnimation(false);
}

void Popup::setUserDataAlignment(Qt::Alignment alignment)
{
    d_func()->userDataAlignment = alignment;
    update(userInfoRect());
}

void Popup::timerEvent(QTimerEvent *event)
{
    Q_D(Popup);
    if (event->timerId() == d->timerId) {
        if (d->ticks == d->visibleTime) {
            d->stopTimer(true);
            d->animation->start();
        }
        ++d->ticks;
    }
    QFrame::timerEvent(event);
}

void Popup::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && closeButtonRect().contains(event->pos()))
        d_func()->startHiding();
}

void Popup::mouseMoveEvent(QMouseEvent *event)
{
    Q_D(Popup);
    QWidget::mouseMoveEvent(event);
    const bool hovered = closeButtonRect().contains(event->pos());
    if (hovered != d->closeHovered) {
        d->closeHovered = hovered;
        update(closeButtonRect());
    }
}

void Popup::paintEvent(QPaintEvent *event)
{
    Q_D(Popup);
    QFrame::paintEvent(event);
    QStylePainter painter(this);
    painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing | QPainter::TextAntialiasing);
    paintBackground(&painter);
    paintBorder(&painter);
    paintCloseButton(&painter, d->closeHovered);
    if (!d->userInfo.isEmpty())
        painter.drawText(userInfoRect(), int(d->userDataAlignment), d->userInfo);
}

void Popup::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    d_func()->animation->start();
}

void Popup::setupPainter(QPainter *painter) const
{
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
}

QRect Popup::userInfoRect() const
{
    return QRect(margin(), margin(), width() - 3 * margin() - closeButtonRect().width(), 12);
}

int Popup::timerId() const
{
    return d_func()->timerId;
}

bool Popup::isTimerStopped() const
{
    return d_func()->timerId == -1;
}

void Popup::stopTimer()
{
    d_func()->stopTimer(false);
}

void Popup::restartTimer()
{
    d_func()->startTimer();
}

#include "moc_popup.cpp"
