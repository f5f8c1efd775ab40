#ifndef CONTRACTSLISTDELEGATE_H
#define CONTRACTSLISTDELEGATE_H

#include <QStyledItemDelegate>

// Draws one contract of a ContractsModel in two lines, the name (elided to
// the row) over the title, or "Select a contract..." for no contract. Every
// row is 45 pixels high.
class ContractsListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ContractsListDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

#endif // CONTRACTSLISTDELEGATE_H
