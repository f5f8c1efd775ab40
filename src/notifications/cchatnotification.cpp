#include "cchatnotification.h"

#include "core/imagehelpers.h"
#include "core/trace.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QTimer>

namespace {
const int Steps = 10;
const int StepInterval = 40;
} // namespace

CChatNotification::CChatNotification(QWidget *parent)
    : CAbstractNotification(parent)
{
    setFixedSize(270, 120);
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
}

bool CChatNotification::isAnimating() const
{
    return mpAnimationTimer && mpAnimationTimer->isActive();
}

QPainterPath CChatNotification::body() const
{
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 5, 5);
    return path;
}

QRectF CChatNotification::closeRect() const
{
    return QRectF(int(body().boundingRect().right() - 17), 4, 15, 15);
}

QFont CChatNotification::messageFont()
{
    return QFont(QStringLiteral("Monospace"), 8);
}

QRectF CChatNotification::textRect() const
{
    QRectF area = body().boundingRect();
    area.setTopLeft(QPointF(4, 20));
    area.setWidth(area.width() - 4);
    area.setHeight(area.height() - 4);
    return area;
}

void CChatNotification::setUserName(const QString &name)
{
    mUserName = name;
    update();
}

void CChatNotification::setMessage(const QString &message)
{
    mMessage = message;
    mFull = false;
    update();
}

void CChatNotification::setUserId(const QString &userId)
{
    mUserId = userId;
}

bool CChatNotification::appendMessage(const QString &text)
{
    if (mMessage.isEmpty()) {
        mMessage = text;
        return !mMessage.isEmpty();
    }
    // Messages are shown in the order they came: once one is refused, the
    // ones after it wait too, and need not be measured while more arrive.
    if (mFull)
        return false;
    // Measured as painted, wrapped and line by line: a one-line measure
    // never fills the pop-up, and the text measured on every message would
    // grow with the whole conversation.
    const QString joined = mMessage + QLatin1Char('\n') + text;
    const QRect area = textRect().toRect();
    const QFontMetrics metrics(messageFont());
    if (area.height() < metrics.boundingRect(area, Qt::TextWordWrap, joined).height()) {
        mFull = true;
        return false;
    }
    restartTime();
    mMessage = joined;
    update();
    return true;
}

void CChatNotification::setCompleted(bool completed)
{
    const bool was = mCompleted;
    mCompleted = completed;
    if (completed && !was)
        emit this->completed();
}

void CChatNotification::animateToPos()
{
    setCompleted(false);
    mSteps = Steps;
    if (!mpAnimationTimer) {
        mpAnimationTimer = new QTimer(this);
        connect(mpAnimationTimer.data(), &QTimer::timeout, this, &CChatNotification::animate);
    }
    mpAnimationTimer->stop();
    mpAnimationTimer->start(StepInterval);
}

void CChatNotification::animate()
{
    if (mSteps != 0) {
        const int step = height() / Steps;
        move(x(), y() + (mDirection == Down ? step : -step));
        --mSteps;
        return;
    }
    mpAnimationTimer->stop();
    if (mDirection == Up) {
        startTime();
    } else {
        mDirection = Up;
        // Forgotten before it goes: a show that starts before the deletion
        // (a message handled in completed()) makes a timer of its own.
        QTimer *timer = mpAnimationTimer.data();
        mpAnimationTimer = nullptr;
        timer->deleteLater();
        close();
        setCompleted(true);
    }
}

void CChatNotification::timeExpired()
{
    if (mDirection == Up) {
        qDebug() << Z_FUNC << ": direction == Up";
        mDirection = Down;
        animateToPos();
    } else {
        qDebug() << Z_FUNC << ": direction == Down";
        mDirection = Up;
        close();
    }
    mSteps = Steps;
}

void CChatNotification::sendOpenChatWindowRequest()
{
    emit openChatWindowRequested(mUserId);
}

void CChatNotification::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setOpacity(0.9);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QPainterPath path = body();
    painter.setClipPath(path);
    painter.fillPath(path, QColor(52, 52, 52));

    const QPixmap close = style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, this)
                              .pixmap(15, 15, QIcon::Normal, QIcon::Off);
    const QRectF circle = closeRect();
    if (close.isNull()) {
        QPainterPath round;
        round.addEllipse(circle);
        painter.fillPath(round, Qt::white);
    } else {
        painter.drawPixmap(circle.topLeft(), close);
    }

    QFont title(QStringLiteral("Monospace"), 10, QFont::Bold);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(path.boundingRect(), Qt::AlignHCenter | Qt::AlignTop, mUserName);
    painter.drawPixmap(2, 2, applicationPixmap(QSize(16, 16)));
    if (!mMessage.isEmpty()) {
        painter.setFont(messageFont());
        painter.drawText(textRect(), mMessage, QTextOption());
    }
}

void CChatNotification::mousePressEvent(QMouseEvent *event)
{
    const bool onClose = closeRect().contains(event->pos());
    if (event->button() == Qt::LeftButton) {
        mPressedOnClose = onClose;
        if (!onClose)
            sendOpenChatWindowRequest();
    } else if (event->button() == Qt::RightButton && !onClose) {
        if (!mpMenu) {
            mpMenu = new QMenu(this);
            mpMenu->addAction(tr("Open chat"), this, &CChatNotification::sendOpenChatWindowRequest);
            mpMenu->addAction(tr("Close"), this, &QWidget::close);
        }
        mpMenu->popup(event->globalPos());
    }
    CAbstractNotification::mousePressEvent(event);
}

void CChatNotification::mouseReleaseEvent(QMouseEvent *event)
{
    if (closeRect().contains(event->pos()) && mPressedOnClose) {
        mPressedOnClose = false;
        setCompleted(true);
        close();
    }
    CAbstractNotification::mouseReleaseEvent(event);
}
