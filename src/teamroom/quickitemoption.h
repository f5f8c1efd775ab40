#ifndef QUICKITEMOPTION_H
#define QUICKITEMOPTION_H

#include <QRect>
#include <QStyleOptionViewItem>

// A view-item option for delegates painted inside scene items, which have
// no widget to take font, palette and metrics from: the application's are
// used.
namespace QuickItemOption {
QStyleOptionViewItem viewItem(const QRect &rect);
}

#endif // QUICKITEMOPTION_H
