#include "ccropdrawingtool.h"

#include "cgraphicspixmapitem.h"
#include "cgraphicsrectitem.h"
#include "cgraphicsscene.h"
#include "cgraphicsview.h"
#include "core/trace.h"

CCropDrawingTool::CCropDrawingTool(CGraphicsView *view)
    : CRegionDrawingTool(view, QStringLiteral("crop_cur.png"))
{
}

CCropDrawingTool::~CCropDrawingTool()
{
    for (QGraphicsItem *item : qAsConst(mOwnedItems))
        disposeItem(item);
}

QGraphicsItem *CCropDrawingTool::item() const
{
    return frame();
}

void CCropDrawingTool::dragFinished()
{
    CGraphicsView *canvas = view();
    if (!canvas || !frame())
        return;
    const QRect picture = canvas->drawingScene()->sceneRect().toAlignedRect();
    const QRect region = wholePixels(frame()->rect());
    const QRect cut = region.intersected(picture);
    // Rounding may reach half a pixel past the edge; only a frame that
    // itself does is worth a word.
    if (!cut.isEmpty() && !QRectF(picture).contains(frame()->rect()))
        qWarning() << Z_FUNC << ": region" << region << "reaches past the picture" << picture
                   << "; cropping to its part on the picture," << cut;
    if (cut.isEmpty()) {
        // Nothing to keep: refused as a click is, and the picture stays. A
        // frame of one axis would stay on the canvas as a stray line.
        qDebug() << Z_FUNC << ": no region to crop to" << region;
        frame()->setRect(QRectF());
        requestCancel();
        return;
    }
    takeFrameOut();
    mPixmapBefore = canvas->centralPixmap();
    mCroppedPixmap = canvas->renderedPixmap(cut);
    frame()->setRect(QRectF());
    redo();
    finishEditing();
}

void CCropDrawingTool::redo()
{
    CAbstractDrawingTool::redo();
    CGraphicsView *canvas = view();
    if (!canvas)
        return;
    CGraphicsScene *scene = canvas->drawingScene();
    if (scene && mItems.isEmpty()) {
        mItems = scene->items();
        // The frame leads the list: it was just put back on top.
        mItems.removeAll(frame());
        // The current tool has drawn nothing yet: its item stays with the
        // picture, and its tool may still delete it.
        CAbstractDrawingTool *current = scene->currentTool();
        if (current && current != this)
            mItems.removeAll(current->item());
        for (QGraphicsItem *item : qAsConst(mItems)) {
            if (item->scene() == scene)
                scene->removeItem(item);
        }
        qDebug() << Z_FUNC << ": items in scene == " << scene->items().size() << ": mItems size == " << mItems.size();

        // Items whose tool has gone had the scene as their owner; out of it,
        // they are this tool's (unless another crop took them first).
        QList<QGraphicsItem *> owned;
        owned << scene->centralPixmapItem();
        const QList<CAbstractDrawingTool *> tools =
            canvas->findChildren<CAbstractDrawingTool *>(QString(), Qt::FindDirectChildrenOnly);
        for (CAbstractDrawingTool *tool : tools) {
            owned << tool->item();
            if (auto *crop = qobject_cast<CCropDrawingTool *>(tool))
                owned << crop->mOwnedItems;
        }
        for (QGraphicsItem *item : qAsConst(mItems)) {
            if (!owned.contains(item))
                mOwnedItems << item;
        }
    }
    if (!mCroppedPixmap.isNull())
        canvas->setPixmap(mCroppedPixmap);
}

void CCropDrawingTool::undo()
{
    CAbstractDrawingTool::undo();
    CGraphicsView *canvas = view();
    if (!canvas) {
        mItems.clear();
        return;
    }
    if (!mPixmapBefore.isNull())
        canvas->setPixmap(mPixmapBefore);
    CGraphicsScene *scene = canvas->drawingScene();
    qDebug() << Z_FUNC << ": scene == " << scene;
    if (scene) {
        // Last to first, each with its own stacking value; the picture item
        // is back already.
        for (int i = mItems.size() - 1; i >= 0; --i) {
            QGraphicsItem *item = mItems.at(i);
            if (item->scene() != scene)
                scene->addItem(item);
            qDebug() << Z_FUNC << ": zValue == " << item->zValue();
        }
        qDebug() << Z_FUNC << ": mItems in scene == " << scene->items().size();
        if (frame() && frame()->scene() != scene)
            scene->addItem(frame());
    }
    mItems.clear();
}
