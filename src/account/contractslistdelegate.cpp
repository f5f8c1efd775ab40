#include "contractslistdelegate.h"

#include "network/contract.h"
#include "account/contractsmodel.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
Contract contractOf(const QModelIndex &index)
{
    return index.data(ContractsModel::ContractRole).value<Contract>();
}

QFont sized(QFont font, int pixelSize, bool bold)
{
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
} // namespace

ContractsListDelegate::ContractsListDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void ContractsListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    const Contract contract = index.isValid() ? contractOf(index) : Contract();
    painter->save();
    const QFont nameFont = sized(painter->font(), 14, true);
    painter->setFont(nameFont);
    painter->setPen(Qt::black);
    const QRect r = option.rect;
    if (contract.isValid()) {
        // x is absolute: the rows always start at the list's left edge.
        QPoint p(10, r.top() + QFontMetrics(nameFont).height());
        QString name = contract.name();
        if (option.fontMetrics.horizontalAdvance(name) > r.width())
            name = option.fontMetrics.elidedText(name, option.textElideMode, r.width());
        painter->drawText(p, name);
        const QFont titleFont = sized(painter->font(), 13, false);
        painter->setFont(titleFont);
        const QFontMetrics titleMetrics(titleFont);
        p.ry() += titleMetrics.leading() + titleMetrics.height() + 3;
        painter->drawText(p, contract.title());
    } else {
        painter->drawText(r, Qt::AlignCenter, tr("Select a contract..."));
    }
    painter->restore();
}

QSize ContractsListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const Contract contract = index.isValid() ? contractOf(index) : Contract();
    int w = QFontMetrics(sized(option.font, 14, true)).horizontalAdvance(contract.name());
    w = qMax(w, QFontMetrics(sized(option.font, 13, false)).horizontalAdvance(contract.title()));
    return QSize(w + 20, 45);
}
