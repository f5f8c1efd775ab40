#include "weeklylimitballoon.h"

#include "notifications/messageballoon.h"

#include <QPainter>
#include <QTextOption>

WeeklyLimitBalloon::WeeklyLimitBalloon(QWidget *parent)
    : Popup(parent)
{
    setVisibleTime(24);
    setObjectName(QStringLiteral("WeeklyLimitBalloon"));
}

void WeeklyLimitBalloon::setMessage(const QString &message)
{
    mMessage = message;
    if (isVisible())
        update();
}

void WeeklyLimitBalloon::paintEvent(QPaintEvent *event)
{
    Popup::paintEvent(event);
    QPainter painter(this);
    setupPainter(&painter);
    painter.drawText(MessageBalloon::messageRect(this), mMessage, QTextOption(Qt::AlignJustify));
}
