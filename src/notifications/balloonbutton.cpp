#include "balloonbutton.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

int BalloonButton::margin(const QWidget *balloon)
{
    return 2 * balloon->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, balloon);
}

QSize BalloonButton::size(const QWidget *balloon, const QString &text)
{
    const QFontMetrics fm = balloon->fontMetrics();
    const int b = margin(balloon);
    return QSize(fm.horizontalAdvance(text) + b, fm.height() + b);
}

void BalloonButton::paint(QPainter *painter, const QWidget *balloon, const QRect &rect, const QString &text, bool sunken)
{
    QStyleOptionButton option;
    option.initFrom(balloon);
    option.rect = rect;
    option.text = text;
    option.state = QStyle::State_Active | QStyle::State_Enabled;
    if (sunken)
        option.state |= QStyle::State_Sunken;
    balloon->style()->drawControl(QStyle::CE_PushButton, &option, painter, balloon);
}
