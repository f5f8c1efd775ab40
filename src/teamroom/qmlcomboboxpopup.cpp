#include "qmlcomboboxpopup.h"

#include "account/contractslistdelegate.h"
#include "account/contractsmodel.h"
#include "core/trace.h"
#include "teamroom/quickitemoption.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QQuickRenderControl>
#include <QQuickWindow>
#include <QStyle>
#include <QStyleOptionSlider>

QmlComboBoxPopup::QmlComboBoxPopup(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
    setAntialiasing(true);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &QmlComboBoxPopup::focusWindowChanged);
}

void QmlComboBoxPopup::setModel(ContractsModel *model)
{
    mpModel = model;
}

void QmlComboBoxPopup::setDelegate(ContractsListDelegate *delegate)
{
    mpDelegate = delegate;
    update();
}

void QmlComboBoxPopup::setOwner(QQuickItem *owner)
{
    mpOwner = owner;
}

int QmlComboBoxPopup::calculateHeight() const
{
    if (!mpModel) {
        qDebug() << Z_FUNC << ": model is not set";
        return 0;
    }
    const int rows = mpModel->rowCount();
    const int h = int(height());
    if (rows * RowHeight < h)
        return rows * RowHeight;
    return (h / RowHeight) * RowHeight;
}

void QmlComboBoxPopup::hidePopup()
{
    Q_EMIT aboutToBeClose();
    setVisible(false);
}

int QmlComboBoxPopup::rowAt(const QPointF &point) const
{
    if (!boundingRect().contains(point))
        return -1;
    return int(point.y() / RowHeight) + m_firstRow;
}

QModelIndex QmlComboBoxPopup::indexAt(const QPointF &point) const
{
    if (!boundingRect().contains(point))
        return QModelIndex();
    if (!mpModel) {
        qDebug() << "QmlComboBoxPopup:: model is null!";
        return QModelIndex();
    }
    return mpModel->index(rowAt(point), 0);
}

QRect QmlComboBoxPopup::scrollBarRect() const
{
    return QRect(int(width()) - ScrollBarWidth, 0, ScrollBarWidth, m_contentHeight);
}

void QmlComboBoxPopup::initScrollBarOption(QStyleOptionSlider *option) const
{
    option->orientation = Qt::Vertical;
    option->minimum = 1;
    option->maximum = mpModel ? mpModel->rowCount() - m_visibleRows : 0;
    option->singleStep = RowHeight;
    option->pageStep = RowHeight;
    option->sliderPosition = m_sliderPosition;
    option->sliderValue = m_sliderPosition;
    option->upsideDown = false;
    option->subControls = QStyle::SC_ScrollBarAddLine | QStyle::SC_ScrollBarSubLine;
    option->state = QStyle::State_Enabled | QStyle::State_Active;
    option->direction = Qt::LeftToRight;
    option->rect = scrollBarRect();
}

void QmlComboBoxPopup::scrollDown()
{
    ++m_firstRow;
    ++m_sliderPosition;
    if (mpModel && m_firstRow + m_visibleRows >= mpModel->rowCount())
        m_firstRow = mpModel->rowCount() - m_visibleRows;
    update();
}

void QmlComboBoxPopup::scrollUp()
{
    --m_firstRow;
    --m_sliderPosition;
    if (m_firstRow < 0)
        m_firstRow = 0;
    update();
}

void QmlComboBoxPopup::paint(QPainter *painter)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->save();
    QRect r = boundingRect().toRect();
    r.setHeight(calculateHeight());
    QPainterPath frame;
    frame.addRoundedRect(r, 8, 8);
    QColor border(QStringLiteral("#d3d5d4"));
    border.setAlpha(40);
    painter->setPen(QPen(border, 1.5));
    painter->drawPath(frame);
    painter->fillPath(frame, Qt::white);
    painter->restore();
    m_contentHeight = r.height();
    drawRows(painter);
    painter->restore();
}

void QmlComboBoxPopup::drawRows(QPainter *painter)
{
    if (!mpModel || !mpDelegate)
        return;
    QStyleOptionViewItem option = QuickItemOption::viewItem(boundingRect().toRect());
    m_visibleRows = int(height() / RowHeight);
    const int rows = mpModel->rowCount();
    int last = m_visibleRows + m_firstRow;
    if (rows < m_visibleRows)
        m_visibleRows = rows;
    m_scrollBarVisible = m_visibleRows < rows;
    if (rows < last)
        last = rows;
    if (last == 0) {
        last = rows;
        m_scrollBarVisible = false;
    }
    if (m_scrollBarVisible) {
        option.rect.setWidth(option.rect.width() - ScrollBarWidth);
        if (QStyle *style = QApplication::style()) {
            QStyleOptionSlider bar;
            initScrollBarOption(&bar);
            m_sliderPosition = qBound(bar.minimum, m_sliderPosition, qMax(bar.minimum, bar.maximum));
            bar.sliderPosition = bar.sliderValue = m_sliderPosition;
            bar.activeSubControls = QStyle::SubControls(m_activeControl);
            if (m_activeControl)
                bar.state |= QStyle::State_Sunken;
            style->drawComplexControl(QStyle::CC_ScrollBar, &bar, painter, nullptr);
        } else {
            qDebug() << "QmlComboBoxPopup: style is null, couldn't draw scroll bar";
        }
    }
    for (int row = m_firstRow; row < last; ++row) {
        mpDelegate->paint(painter, option, mpModel->index(row, 0));
        if (row != m_firstRow) {
            painter->save();
            painter->setPen(QColor(QStringLiteral("#dbdbdb")));
            painter->drawLine(option.rect.topLeft(), option.rect.topRight());
            painter->restore();
        }
        option.rect.setTop(option.rect.top() + RowHeight);
    }
}

void QmlComboBoxPopup::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    int pressed = QStyle::SC_None;
    QStyle *style = QApplication::style();
    if (m_scrollBarVisible && style) {
        const QPoint p = event->localPos().toPoint();
        if (scrollBarRect().contains(p)) {
            QStyleOptionSlider bar;
            initScrollBarOption(&bar);
            pressed = style->hitTestComplexControl(QStyle::CC_ScrollBar, &bar, p, nullptr);
        }
        if (pressed == QStyle::SC_ScrollBarSubLine) {
            scrollUp();
        } else if (pressed == QStyle::SC_ScrollBarAddLine) {
            scrollDown();
        } else if (pressed == QStyle::SC_ScrollBarSlider && event->button() == Qt::LeftButton) {
            m_activeControl = QStyle::SC_ScrollBarSlider;
            m_lastMoveY = event->localPos().y();
        } else {
            // The groove counts as the list: the row at that height is chosen.
            pressed = QStyle::SC_None;
        }
    }
    if (event->button() == Qt::LeftButton && pressed == QStyle::SC_None) {
        const QModelIndex index = indexAt(event->localPos());
        if (index.isValid()) {
            Q_EMIT selectedItem(index);
            hidePopup();
        }
    }
}

void QmlComboBoxPopup::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    m_activeControl = QStyle::SC_None;
    update();
}

void QmlComboBoxPopup::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (m_activeControl != QStyle::SC_ScrollBarSlider)
        return;
    const qreal y = event->localPos().y();
    if (y < m_lastMoveY)
        scrollUp();
    else
        scrollDown();
    m_lastMoveY = y;
}

void QmlComboBoxPopup::wheelEvent(QWheelEvent *event)
{
    event->accept();
    if (event->angleDelta().y() >= 0)
        scrollUp();
    else
        scrollDown();
}

void QmlComboBoxPopup::hoverMoveEvent(QHoverEvent *event)
{
    const QPoint p = event->posF().toPoint();
    QStyle *style = QApplication::style();
    if (scrollBarRect().contains(p) && style) {
        QStyleOptionSlider bar;
        initScrollBarOption(&bar);
        m_activeControl = style->hitTestComplexControl(QStyle::CC_ScrollBar, &bar, p, nullptr);
        update(scrollBarRect());
    } else {
        m_activeControl = QStyle::SC_None;
    }
}

void QmlComboBoxPopup::itemChange(ItemChange change, const ItemChangeData &value)
{
    // The base constructor adds the list to its scene before this override
    // exists, so the window is also looked at when the list moves or shows.
    if (change == ItemSceneChange)
        watchWindow(value.window);
    else if ((change == ItemParentHasChanged || change == ItemVisibleHasChanged) && window() != mpWindow)
        watchWindow(window());
    QQuickPaintedItem::itemChange(change, value);
}

void QmlComboBoxPopup::watchWindow(QQuickWindow *window)
{
    // Each list filters the window it is shown in, for presses outside it.
    if (mpWindow)
        mpWindow->removeEventFilter(this);
    mpWindow = window;
    if (mpWindow)
        mpWindow->installEventFilter(this);
}

bool QmlComboBoxPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mpWindow && isVisible()) {
        if (event->type() == QEvent::MouseButtonPress) {
            const QPointF scenePos = static_cast<QMouseEvent *>(event)->windowPos();
            const bool onList = contains(mapFromScene(scenePos));
            const bool onOwner = mpOwner && mpOwner->contains(mpOwner->mapFromScene(scenePos));
            if (!onList && !onOwner)
                hidePopup();
        } else if (event->type() == QEvent::WindowDeactivate) {
            hidePopup();
        }
    }
    return QQuickPaintedItem::eventFilter(watched, event);
}

void QmlComboBoxPopup::focusWindowChanged(QWindow *window)
{
    // A QQuickWidget's scene window is never the focus window itself; the
    // widget's top-level window is.
    if (!isVisible() || !mpWindow)
        return;
    if (window == mpWindow || window == QQuickRenderControl::renderWindowFor(mpWindow))
        return;
    hidePopup();
}
