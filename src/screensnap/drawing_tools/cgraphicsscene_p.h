#ifndef CGRAPHICSSCENE_P_H
#define CGRAPHICSSCENE_P_H

#include "cgraphicsscene.h"

#include <QList>
#include <QPointer>

class QEvent;
class QGraphicsItem;

class CGraphicsScenePrivate
{
    Q_DECLARE_PUBLIC(CGraphicsScene)
public:
    explicit CGraphicsScenePrivate(CGraphicsScene *q);

    // Hands a routed mouse event to the current tool.
    void event(QEvent *event);
    void addItem(QGraphicsItem *item);
    // Takes the current tool's item out of the scene, if it is there.
    QGraphicsItem *takeCurrentToolItem();
    void _q_handleCurrentToolCanceled();

    // A pending tool item and the tool that owns it: a tool that goes
    // deletes its item, which then must not enter the scene.
    struct PendingItem
    {
        QPointer<CAbstractDrawingTool> tool;
        QGraphicsItem *item;
    };

    CGraphicsScene *q_ptr;
    CGraphicsPixmapItem *mpCentralPixmap = nullptr;
    QPointer<CAbstractDrawingTool> mpCurrentTool;
    QPixmap mSurfacePixmap;
    QList<PendingItem> mPendingItems;
    qreal mLastZValue = 0;
};

#endif // CGRAPHICSSCENE_P_H
