#ifndef QMLCOMBOBOXPOPUP_H
#define QMLCOMBOBOXPOPUP_H

#include "account/contractslistdelegate.h"
#include "account/contractsmodel.h"

#include <QModelIndex>
#include <QPointer>
#include <QQuickPaintedItem>

class QStyleOptionSlider;
class QWindow;

// The drop-down list of the contract combo box: up to three contracts at a
// time in rows of 45 pixels, drawn by the contracts delegate, with the
// style's vertical scroll bar when more do not fit. A press on a row chooses
// it; a press elsewhere in the window (but on the box, which toggles the
// list itself) or the window losing activation closes the list.
class QmlComboBoxPopup : public QQuickPaintedItem
{
    Q_OBJECT
public:
    enum { RowHeight = 45, ScrollBarWidth = 17 };

    explicit QmlComboBoxPopup(QQuickItem *parent = nullptr);

    void setModel(ContractsModel *model);
    void setDelegate(ContractsListDelegate *delegate);
    // The item that opens the list; presses on it are left to it.
    void setOwner(QQuickItem *owner);
    int calculateHeight() const;

    virtual QModelIndex indexAt(const QPointF &point) const;
    virtual int rowAt(const QPointF &point) const;

    void paint(QPainter *painter) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Read by tests and the box.
    int firstRow() const { return m_firstRow; }
    int visibleRows() const { return m_visibleRows; }
    int contentHeight() const { return m_contentHeight; }
    bool isScrollBarVisible() const { return m_scrollBarVisible; }

Q_SIGNALS:
    void selectedItem(const QModelIndex &index);
    void aboutToBeClose();

public Q_SLOTS:
    void hidePopup();
    void scrollUp();
    void scrollDown();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void hoverMoveEvent(QHoverEvent *event) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    QRect scrollBarRect() const;
    void initScrollBarOption(QStyleOptionSlider *option) const;
    void drawRows(QPainter *painter);
    void watchWindow(QQuickWindow *window);
    void focusWindowChanged(QWindow *window);

    QPointer<ContractsListDelegate> mpDelegate;
    QPointer<ContractsModel> mpModel;
    QPointer<QQuickItem> mpOwner;
    QPointer<QQuickWindow> mpWindow;
    int m_visibleRows = 0;
    int m_contentHeight = 0;
    int m_sliderPosition = 0;
    int m_activeControl = 0;
    int m_firstRow = 0;
    bool m_scrollBarVisible = false;
    qreal m_lastMoveY = 0;
};

#endif // QMLCOMBOBOXPOPUP_H
