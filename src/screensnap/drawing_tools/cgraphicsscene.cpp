#include "cgraphicsscene.h"
#include "cgraphicsscene_p.h"

#include "cabstractdrawingtool.h"
#include "cgraphicspixmapitem.h"
#include "core/trace.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPointer>

CGraphicsScenePrivate::CGraphicsScenePrivate(CGraphicsScene *q)
    : q_ptr(q)
{
}

void CGraphicsScenePrivate::event(QEvent *event)
{
    if (mpCurrentTool)
        mpCurrentTool->handleEvent(event);
    else
        qDebug() << Z_FUNC << ": current tool is null!";
}

void CGraphicsScenePrivate::addItem(QGraphicsItem *item)
{
    Q_Q(CGraphicsScene);
    if (item->scene() == q) {
        qDebug() << Z_FUNC << ": scene already contains this item,item does not added";
        return;
    }
    mLastZValue += 1;
    item->setZValue(mLastZValue);
    item->setParentItem(mpCentralPixmap);
    item->setFlags(QGraphicsItem::ItemIsFocusable | QGraphicsItem::ItemClipsChildrenToShape
                   | QGraphicsItem::ItemSendsGeometryChanges);
    // An item that followed its parent into the scene is there already.
    if (item->scene() != q)
        q->addItem(item);
}

QGraphicsItem *CGraphicsScenePrivate::takeCurrentToolItem()
{
    Q_Q(CGraphicsScene);
    QGraphicsItem *item = mpCurrentTool ? mpCurrentTool->item() : nullptr;
    if (!item || item->scene() != q)
        return nullptr;
    q->removeItem(item);
    return item;
}

void CGraphicsScenePrivate::_q_handleCurrentToolCanceled()
{
    Q_Q(CGraphicsScene);
    if (!mpCurrentTool)
        return;
    QGraphicsItem *item = takeCurrentToolItem();
    mpCurrentTool->cancel();
    // Back as a top-level item with its z-value; a pending item stays
    // pending.
    if (item)
        q->addItem(item);
}

CGraphicsScene::CGraphicsScene(QObject *parent)
    : QGraphicsScene(parent)
    , d_ptr(new CGraphicsScenePrivate(this))
{
}

CGraphicsScene::~CGraphicsScene() = default;

CAbstractDrawingTool *CGraphicsScene::currentTool() const
{
    Q_D(const CGraphicsScene);
    return d->mpCurrentTool.data();
}

QPixmap CGraphicsScene::centralPixmap() const
{
    Q_D(const CGraphicsScene);
    return d->mpCentralPixmap ? d->mpCentralPixmap->pixmap() : QPixmap();
}

CGraphicsPixmapItem *CGraphicsScene::centralPixmapItem() const
{
    Q_D(const CGraphicsScene);
    return d->mpCentralPixmap;
}

void CGraphicsScene::addToolItem(QGraphicsItem *item)
{
    Q_D(CGraphicsScene);
    if (item)
        d->addItem(item);
}

void CGraphicsScene::setCentralPixmap(const QPixmap &pixmap)
{
    Q_D(CGraphicsScene);
    if (pixmap.isNull()) {
        qDebug() << Z_FUNC << ": try setup a null pixmap as central";
    } else {
        if (d->mpCentralPixmap) {
            d->mpCentralPixmap->setPixmap(pixmap);
        } else {
            d->mpCentralPixmap = new CGraphicsPixmapItem(pixmap);
            d->mpCentralPixmap->setPos(0, 0);
            addItem(d->mpCentralPixmap);
            const QList<CGraphicsScenePrivate::PendingItem> pending = d->mPendingItems;
            d->mPendingItems.clear();
            for (const CGraphicsScenePrivate::PendingItem &entry : pending) {
                if (entry.tool)
                    d->addItem(entry.item);
            }
        }
        if (d->mpCentralPixmap->scene() != this)
            addItem(d->mpCentralPixmap);
        const QRectF rect(QPointF(0, 0), QSizeF(pixmap.size()));
        setSceneRect(rect);
        for (QGraphicsView *view : views())
            view->setSceneRect(rect);
    }
    if (d->mpCentralPixmap)
        d->mpCentralPixmap->setAcceptHoverEvents(true);
}

void CGraphicsScene::setSurfacePixmap(const QPixmap &pixmap)
{
    Q_D(CGraphicsScene);
    d->mSurfacePixmap = pixmap;
    setCentralPixmap(pixmap);
}

void CGraphicsScene::reset()
{
    Q_D(CGraphicsScene);
    if (d->mSurfacePixmap.isNull()) {
        qDebug() << Z_FUNC << ": surface pixmap is null!";
        return;
    }
    QGraphicsItem *kept = d->takeCurrentToolItem();
    // Deleting an item deletes its children: delete the tops only (the
    // drawn items are children of the picture item).
    QList<QGraphicsItem *> drawn;
    for (QGraphicsItem *item : items()) {
        if (item != d->mpCentralPixmap && (!item->parentItem() || item->parentItem() == d->mpCentralPixmap))
            drawn << item;
    }
    qDeleteAll(drawn);
    setCentralPixmap(d->mSurfacePixmap);
    if (kept)
        d->addItem(kept);
}

void CGraphicsScene::setCurrentTool(CAbstractDrawingTool *tool)
{
    Q_D(CGraphicsScene);
    if (!tool)
        return;
    if (d->mpCurrentTool && d->mpCurrentTool != tool) {
        if (!d->mpCurrentTool->isApplied()) {
            qDebug() << Z_FUNC << ": deleting old current tool";
            delete d->mpCurrentTool.data();
        } else {
            // A finished tool no longer speaks for the current shape.
            disconnect(d->mpCurrentTool.data(), SIGNAL(cancelRequest()), this, SLOT(_q_handleCurrentToolCanceled()));
        }
    }
    d->mpCurrentTool = tool;
    if (!tool->scene())
        tool->setScene(this);
    connect(tool, SIGNAL(cancelRequest()), this, SLOT(_q_handleCurrentToolCanceled()), Qt::UniqueConnection);
    QGraphicsItem *item = tool->item();
    if (!item)
        return;
    item->setFocus(Qt::OtherFocusReason);
    if (items().isEmpty())
        d->mPendingItems.append({tool, item});
    else
        d->addItem(item);
}

void CGraphicsScene::clear()
{
    Q_D(CGraphicsScene);
    QGraphicsItem *kept = d->takeCurrentToolItem();
    QGraphicsScene::clear();
    d->mpCentralPixmap = nullptr;
    if (kept)
        d->mPendingItems.append({d->mpCurrentTool, kept});
}

bool CGraphicsScene::event(QEvent *event)
{
    Q_D(CGraphicsScene);
    // A tool may run a dialog's loop, after which the scene is touched only
    // while it is still there.
    const QPointer<CGraphicsScene> self(this);
    switch (event->type()) {
    case QEvent::GraphicsSceneMouseMove:
    case QEvent::GraphicsSceneMouseRelease:
        d->event(event);
        break;
    case QEvent::GraphicsSceneMousePress:
        if (sceneRect().contains(static_cast<QGraphicsSceneMouseEvent *>(event)->scenePos()))
            d->event(event);
        break;
    default:
        break;
    }
    if (!self)
        return true;
    return QGraphicsScene::event(event);
}

#include "moc_cgraphicsscene.cpp"
