#include "quickitemoption.h"

#include <QApplication>
#include <QFontMetrics>

QStyleOptionViewItem QuickItemOption::viewItem(const QRect &rect)
{
    QStyleOptionViewItem option;
    option.font = QApplication::font();
    option.fontMetrics = QFontMetrics(option.font);
    option.palette = QApplication::palette();
    option.rect = rect;
    option.state = QStyle::State_Enabled;
    option.textElideMode = Qt::ElideRight;
    option.direction = Qt::LeftToRight;
    return option;
}
