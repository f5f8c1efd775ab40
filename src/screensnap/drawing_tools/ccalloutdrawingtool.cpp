#include "ccalloutdrawingtool.h"

#include "ccalloutgraphicsitem.h"
#include "ctextparametrsdialog.h"

#include <QGraphicsSceneMouseEvent>
#include <QPointer>

CCalloutDrawingTool::CCalloutDrawingTool(QObject *parent)
    : CAbstractDrawingTool(parent)
    , mpItem(new CCalloutGraphicsItem)
{
    setCursor(toolCursor(QStringLiteral("callout.png")));
}

CCalloutDrawingTool::~CCalloutDrawingTool()
{
    disposeItem(mpItem);
}

void CCalloutDrawingTool::handleEvent(QEvent *event)
{
    if (isEditMode())
        return;
    auto *mouse = static_cast<QGraphicsSceneMouseEvent *>(event);
    switch (event->type()) {
    case QEvent::GraphicsSceneMousePress:
        if (mouse->button() == Qt::LeftButton) {
            setState(1);
            mPressPoint = mouse->scenePos();
        }
        break;
    case QEvent::GraphicsSceneMouseMove:
        // Not clamped: the item draws only inside the scene rectangle.
        if (state() == 1)
            mpItem->setLine(QLineF(mPressPoint, mouse->scenePos()));
        break;
    case QEvent::GraphicsSceneMouseRelease:
        if (mouse->button() == Qt::LeftButton && state() == 1) {
            setState(0);
            askForText(mouse->scenePos());
        }
        break;
    default:
        break;
    }
}

void CCalloutDrawingTool::askForText(const QPointF &release)
{
    // The dialog runs its own event loop: the window, and with it this tool,
    // may go before it returns.
    QPointer<CCalloutDrawingTool> self(this);
    QPointer<CTextParametrsDialog> dialog = new CTextParametrsDialog(qobject_cast<QWidget *>(parent()));
    dialog->setSettingsGroup(QStringLiteral("CalloutSettings"));
    dialog->setColor(mpItem->pen().color());
    const int result = dialog->exec();
    if (self && dialog) {
        if (result != QDialog::Accepted) {
            requestCancel();
        } else if (!dialog->text().isEmpty()) {
            mpItem->setTextFont(dialog->font());
            mpItem->setText(dialog->text());
            mpItem->setTextColor(mpItem->pen().color());
            mpItem->setContrastBackground(dialog->isContrastBackground());
            mpItem->placeText(textPosition(mpItem->line().p1(), release, mpItem->textBoundingRect().size()));
            finishEditing();
        }
    }
    delete dialog.data();
}

QPointF CCalloutDrawingTool::textPosition(const QPointF &tip, const QPointF &release, const QSizeF &size)
{
    QPointF position = release;
    if (tip.x() > position.x())
        position.rx() -= size.width();
    if (tip.y() > position.y())
        position.ry() -= size.height();
    return position;
}

void CCalloutDrawingTool::setPen(const QPen &pen)
{
    mpItem->setCalloutPen(pen);
}

QPen CCalloutDrawingTool::pen() const
{
    return mpItem->pen();
}

QGraphicsItem *CCalloutDrawingTool::item() const
{
    return mpItem;
}

void CCalloutDrawingTool::cancel()
{
    mpItem->clear();
}

void CCalloutDrawingTool::updateCursor()
{
    if (isEditMode())
        return;
    setCursor(toolCursor(features().testFlag(Highlighter) ? QStringLiteral("h_callout.png")
                                                           : QStringLiteral("callout.png")));
}
