#include "meterballoon.h"

#include <QPainter>

MeterBalloon::MeterBalloon(QWidget *parent)
    : Popup(parent)
    , mMeter(QString())
{
}

void MeterBalloon::setMeterData(const CMeterData &meter)
{
    mMeter.hoursToday = meter.hoursToday;
    mMeter.moneyToday = meter.moneyToday;
    mMeter.hoursThisWeek = meter.hoursThisWeek;
    mMeter.moneyThisWeek = meter.moneyThisWeek;
}

void MeterBalloon::paintEvent(QPaintEvent *event)
{
    Popup::paintEvent(event);
    QPainter painter(this);
    setupPainter(&painter);
    QFont small = font();
    small.setPointSize(7);
    painter.setFont(small);
    if (mMeter.isEmpty()) {
        painter.drawText(contentsRect(), Qt::AlignCenter, tr("No information"));
        return;
    }
    const QFontMetrics fm = fontMetrics(); // of the 8-point widget font
    const QSize column(width() - 4 * spacing(), height() - 3 * spacing() - closeButtonRect().height());
    QPoint p(3 * spacing(), closeButtonRect().bottomLeft().y() + 2 * spacing());
    painter.drawText(QRect(p, column), Qt::AlignTop | Qt::AlignHCenter, tr("Hours\nworked"));
    painter.drawText(QRect(p, column), Qt::AlignTop | Qt::AlignRight, tr("Earned"));

    auto row = [&](const QString &label, const QString &hours, const QString &money) {
        const QRect cell(p, column);
        painter.drawText(cell, Qt::AlignLeft, label);
        painter.drawText(cell, Qt::AlignHCenter, hours);
        painter.drawText(cell, Qt::AlignHCenter | Qt::AlignRight, QStringLiteral("$") + money);
    };
    p.ry() += spacing() + 2 * fm.height() + fm.leading();
    row(tr("Today:"), mMeter.hoursToday, mMeter.moneyToday);
    p.ry() += fm.height() + fm.leading() + spacing();
    row(tr("This week:"), mMeter.hoursThisWeek, mMeter.moneyThisWeek);
    painter.drawText(contentsRect().adjusted(0, 0, 0, -spacing()), Qt::AlignBottom | Qt::AlignHCenter,
                     tr("Note: times are in GMT time zone"));
}
