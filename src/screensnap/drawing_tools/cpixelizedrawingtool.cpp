#include "cpixelizedrawingtool.h"

#include "cgraphicspixelizeitem.h"
#include "cgraphicsrectitem.h"
#include "cgraphicsscene.h"
#include "cgraphicsview.h"
#include "core/trace.h"

CPixelizeDrawingTool::CPixelizeDrawingTool(CGraphicsView *view)
    : CRegionDrawingTool(view, QStringLiteral("pixelize_cur.png"))
{
}

CPixelizeDrawingTool::~CPixelizeDrawingTool()
{
    disposeItem(mpPixelizeItem);
}

QGraphicsItem *CPixelizeDrawingTool::item() const
{
    if (frame())
        return frame();
    return mpPixelizeItem;
}

void CPixelizeDrawingTool::dragFinished()
{
    // The drag goes on until a region is committed.
    setState(1);
    CGraphicsScene *scene = view() ? view()->drawingScene() : nullptr;
    if (!scene || !frame())
        return;
    takeFrameOut();
    const QRect region = wholePixels(frame()->rect());
    if (region.isEmpty()) {
        frame()->setRect(QRectF());
        scene->addToolItem(frame());
        return;
    }
    mpPixelizeItem = new CGraphicsPixelizeItem(nullptr, scene);
    mpPixelizeItem->setPixelizeRect(region);
    qDebug() << Z_FUNC << ": region" << region;
    deleteFrame();
    finishEditing();
}
