#ifndef QMLCOMBOBOX_H
#define QMLCOMBOBOX_H

#include "network/contract.h"
#include "account/contractslistdelegate.h"
#include "account/contractsmodel.h"

#include <QModelIndex>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QVariant>

class QmlComboBoxPopup;

// The tile's contract chooser: the current contract in a rounded box with
// an arrow; a press opens the drop-down list. A choice is saved at once as
// the user's current contract. After every reset of its model the box
// selects the only contract, or the saved one. Always 45 pixels high.
class QmlComboBox : public QQuickPaintedItem
{
    Q_OBJECT
public:
    enum { BoxHeight = 45 };

    explicit QmlComboBox(QQuickItem *parent = nullptr);

    Contract currentContract() const;
    int currentIndex() const { return m_currentIndex; }
    ContractsModel *model() const { return mpModel; }
    bool isOpen() const { return m_open; }
    // The drop-down list; none before the first opening.
    QmlComboBoxPopup *popup() const { return mpPopup; }

    Q_INVOKABLE bool currentContractIsNull() const;
    Q_INVOKABLE bool currentContractIsActive() const;
    Q_INVOKABLE void set_contract_by_name(const QString &name);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void currentIndexChanged(int index);
    void contractChanged(const QVariant &contract = QVariant());

public Q_SLOTS:
    void setCurrentIndex(int index);
    void setModel(ContractsModel *model);
    void setCurrentItem(const QModelIndex &index);
    void handleModelReset();
    void handlePopupClosed();
    void selectLastSavedContract();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void geometryChanged(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void openPopup();

    int m_currentIndex = -1;
    QPointer<ContractsModel> mpModel;
    bool m_open = false;
    QmlComboBoxPopup *mpPopup = nullptr;
    ContractsListDelegate *mpDelegate;
};

#endif // QMLCOMBOBOX_H
