#include "clinedrawingtool.h"

#include "cgraphicslineitem.h"


CLineDrawingTool::CLineDrawingTool(QObject *parent)
    : CAbstractDrawingTool(parent)
    , mpItem(new CGraphicsLineItem)
{
    setSupportedFeatures(supportedFeatures() | DoubleArrow);
    setCursor(toolCursor(QStringLiteral("line_cur.png")));
}

CLineDrawingTool::~CLineDrawingTool()
{
    disposeItem(mpItem);
}

void CLineDrawingTool::handleEvent(QEvent *event)
{
    if (!isEditMode())
        followDrag(event);
}

void CLineDrawingTool::dragStarted(const QPointF &position)
{
    mStartPoint = position;
}

void CLineDrawingTool::dragMoved(const QPointF &position)
{
    mpItem->setLine(QLineF(mStartPoint, position));
}

void CLineDrawingTool::setPen(const QPen &pen)
{
    mpItem->setPen(pen);
}

QPen CLineDrawingTool::pen() const
{
    return mpItem->pen();
}

QGraphicsItem *CLineDrawingTool::item() const
{
    return mpItem;
}

void CLineDrawingTool::updateCursor()
{
    const bool starting = features().testFlag(StartingArrow);
    const bool ending = features().testFlag(EndingArrow);
    const bool highlighter = features().testFlag(Highlighter);
    static const char *const plain[] = {"line_cur.png", "aline.png", "linea.png", "alinea.png"};
    static const char *const highlighted[] = {"h_line.png", "h_aline.png", "h_linea.png", "h_alinea.png"};
    const int index = (starting ? 1 : 0) + (ending ? 2 : 0);
    setCursor(toolCursor(QLatin1String(highlighter ? highlighted[index] : plain[index])));
    mpItem->setStartingArrow(starting);
    mpItem->setEndingArrow(ending);
}
