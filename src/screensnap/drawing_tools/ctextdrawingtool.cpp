#include "ctextdrawingtool.h"

#include "cgraphicstextitem.h"
#include "ctextparametrsdialog.h"

#include <QGraphicsSceneMouseEvent>
#include <QPointer>

CTextDrawingTool::CTextDrawingTool(QObject *parent)
    : CAbstractDrawingTool(parent)
    , mpItem(new CGraphicsTextItem)
{
    setSupportedFeatures(ColorFeature);
    setCursor(toolCursor(QStringLiteral("text_cur.png")));
}

CTextDrawingTool::~CTextDrawingTool()
{
    disposeItem(mpItem);
}

void CTextDrawingTool::handleEvent(QEvent *event)
{
    if (isEditMode() || event->type() != QEvent::GraphicsSceneMousePress)
        return;
    auto *mouse = static_cast<QGraphicsSceneMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return;
    const QPointF position = mouse->scenePos();
    // The dialog runs its own event loop: the window, and with it this tool,
    // may go before it returns.
    QPointer<CTextDrawingTool> self(this);
    QPointer<CTextParametrsDialog> dialog = new CTextParametrsDialog(qobject_cast<QWidget *>(parent()));
    dialog->setSettingsGroup(QStringLiteral("TextSettings"));
    dialog->setColor(mpItem->defaultTextColor());
    const int result = dialog->exec();
    if (self && dialog && result == QDialog::Accepted) {
        if (dialog->text().isEmpty()) {
            requestCancel();
        } else {
            mpItem->setFont(dialog->font());
            mpItem->setPlainText(dialog->text());
            mpItem->setPos(position);
            mpItem->setContrastBackground(dialog->isContrastBackground());
            finishEditing();
        }
    }
    delete dialog.data();
}

void CTextDrawingTool::setPen(const QPen &pen)
{
    mpItem->setDefaultTextColor(pen.color());
    mpItem->setTextColor(pen.color());
}

QPen CTextDrawingTool::pen() const
{
    return QPen();
}

QGraphicsItem *CTextDrawingTool::item() const
{
    return mpItem;
}

void CTextDrawingTool::updateCursor()
{
}
