#include "messageballoon.h"

#include <QPainter>
#include <QTextOption>

MessageBalloon::MessageBalloon(QWidget *parent)
    : Popup(parent)
    , mMessageFont(font())
{
    setObjectName(QStringLiteral("MessageBalloon"));
}

QRect MessageBalloon::messageRect(const Popup *balloon)
{
    // Sized first, then moved: the right and bottom edges stay where the
    // null rectangle's size put them.
    QRect rect;
    rect.setWidth(balloon->width() - 2 * balloon->spacing());
    rect.setHeight(balloon->height());
    rect.setTopLeft(QPoint(balloon->spacing(), balloon->spacing() + balloon->closeButtonRect().height()));
    return rect;
}

void MessageBalloon::setMessage(const QString &message)
{
    mMessage = message;
    if (isVisible())
        update();
}

void MessageBalloon::setAlignment(Qt::Alignment alignment)
{
    mAlignment = alignment;
}

void MessageBalloon::setMessageFont(const QFont &font)
{
    mMessageFont = font;
}

void MessageBalloon::paintEvent(QPaintEvent *event)
{
    Popup::paintEvent(event);
    QPainter painter(this);
    setupPainter(&painter);
    painter.setFont(mMessageFont);
    painter.drawText(messageRect(), mMessage, QTextOption(mAlignment));
}
