#include "cabstractdrawingtool.h"

#include "core/trace.h"
#include "drawingfunctions.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>

CAbstractDrawingTool::CAbstractDrawingTool(QObject *parent)
    : QObject(parent)
{
}

CAbstractDrawingTool::~CAbstractDrawingTool() = default;

void CAbstractDrawingTool::undo()
{
    QGraphicsItem *drawn = item();
    if (drawn && mpScene && drawn->scene() == mpScene)
        mpScene->removeItem(drawn);
}

void CAbstractDrawingTool::redo()
{
    QGraphicsItem *drawn = item();
    if (drawn && mpScene && drawn->scene() != mpScene)
        mpScene->addItem(drawn);
}

QCursor CAbstractDrawingTool::cursor() const
{
    return mCursor;
}

void CAbstractDrawingTool::cancel()
{
}

void CAbstractDrawingTool::setSupportedFeatures(Features features)
{
    mSupportedFeatures = features;
}

void CAbstractDrawingTool::setFeature(Feature feature, bool on)
{
    if (!mSupportedFeatures.testFlag(feature))
        return;
    if (on)
        mFeatures |= feature;
    else
        mFeatures &= ~Features(feature);
    if (feature == Highlighter && (mSupportedFeatures & Highlighter)) {
        QPen highlighted = pen();
        QColor color = highlighted.color();
        color.setAlpha(on ? 150 : 255);
        highlighted.setColor(color);
        setPen(highlighted);
    }
    updateCursor();
}

void CAbstractDrawingTool::setCursor(const QCursor &cursor)
{
    mCursor = cursor;
    emit cursorChanged(mCursor);
}

void CAbstractDrawingTool::finishEditing()
{
    mApplied = true;
    emit editingFinished();
}

void CAbstractDrawingTool::requestCancel()
{
    emit cancelRequest();
}

void CAbstractDrawingTool::setScene(QGraphicsScene *scene)
{
    mpScene = scene;
    mHadScene = mHadScene || scene;
}

QPointF CAbstractDrawingTool::clampToScene(const QPointF &point) const
{
    if (!mpScene)
        return point;
    const QRectF rect = mpScene->sceneRect();
    QPointF clamped = point;
    if (rect.left() > clamped.x())
        clamped.setX(rect.left());
    else if (clamped.x() > rect.left() + rect.width())
        clamped.setX(rect.left() + rect.width());
    if (rect.top() > clamped.y())
        clamped.setY(rect.top());
    else if (clamped.y() > rect.top() + rect.height())
        clamped.setY(rect.top() + rect.height());
    return clamped;
}

QGraphicsView *CAbstractDrawingTool::itemView() const
{
    QGraphicsItem *drawn = item();
    if (!drawn) {
        qDebug() << Z_FUNC << ": item is null";
        return nullptr;
    }
    if (!drawn->scene()) {
        qDebug() << Z_FUNC << ": item scene is null";
        return nullptr;
    }
    const QList<QGraphicsView *> views = drawn->scene()->views();
    if (views.isEmpty()) {
        qDebug() << Z_FUNC << ": scene has no views";
        return nullptr;
    }
    return views.first();
}

void CAbstractDrawingTool::setEditMode(bool on)
{
    mEditMode = on;
    if (QGraphicsItem *drawn = item())
        drawn->setFlag(QGraphicsItem::ItemIsMovable, on);
}

void CAbstractDrawingTool::followDrag(QEvent *event)
{
    auto *mouse = static_cast<QGraphicsSceneMouseEvent *>(event);
    switch (event->type()) {
    case QEvent::GraphicsSceneMousePress:
        if (mouse->button() == Qt::LeftButton) {
            setState(1);
            dragStarted(mouse->scenePos());
        }
        break;
    case QEvent::GraphicsSceneMouseMove:
        if (mState == 1)
            dragMoved(clampToScene(mouse->scenePos()));
        break;
    case QEvent::GraphicsSceneMouseRelease:
        if (mouse->button() == Qt::LeftButton && mState == 1) {
            setState(0);
            dragFinished();
        }
        break;
    default:
        break;
    }
}

void CAbstractDrawingTool::dragStarted(const QPointF &position)
{
    Q_UNUSED(position)
}

void CAbstractDrawingTool::dragMoved(const QPointF &position)
{
    Q_UNUSED(position)
}

void CAbstractDrawingTool::dragFinished()
{
    finishEditing();
}

QCursor CAbstractDrawingTool::toolCursor(const QString &fileName)
{
    DrawingFunctions::initResources();
    return QCursor(QPixmap(QStringLiteral(":/screensnap/drawing_tools/icons/") + fileName), 0, 0);
}

void CAbstractDrawingTool::updateResizeCursor(const QPointF &pos, const QRectF &rect)
{
    const qreal margin = 4;
    const bool withinX = pos.x() >= rect.left() - margin && pos.x() <= rect.right() + margin;
    const bool withinY = pos.y() >= rect.top() - margin && pos.y() <= rect.bottom() + margin;
    const bool left = withinY && qAbs(pos.x() - rect.left()) <= margin;
    const bool right = withinY && qAbs(pos.x() - rect.right()) <= margin;
    const bool top = withinX && qAbs(pos.y() - rect.top()) <= margin;
    const bool bottom = withinX && qAbs(pos.y() - rect.bottom()) <= margin;
    if ((left && top) || (right && bottom))
        emit cursorChanged(QCursor(Qt::SizeFDiagCursor));
    else if ((right && top) || (left && bottom))
        emit cursorChanged(QCursor(Qt::SizeBDiagCursor));
    else if (left || right)
        emit cursorChanged(QCursor(Qt::SizeHorCursor));
    else if (top || bottom)
        emit cursorChanged(QCursor(Qt::SizeVerCursor));
    else
        emit cursorChanged(mCursor);
}

void CAbstractDrawingTool::disposeItem(QGraphicsItem *item)
{
    // A scene deletes the items it holds when it goes; once ours is gone we
    // cannot tell which those were.
    if (!item || (mHadScene && !mpScene))
        return;
    if (!item->scene())
        delete item;
}

QDebug operator<<(QDebug debug, CAbstractDrawingTool::Feature feature)
{
    const char *name = nullptr;
    switch (feature) {
    case CAbstractDrawingTool::NoFeature: name = "CAbstractDrawingTool::NoFeature"; break;
    case CAbstractDrawingTool::Highlighter: name = "CAbstractDrawingTool::Highlighter"; break;
    case CAbstractDrawingTool::Solid: name = "CAbstractDrawingTool::Solid"; break;
    case CAbstractDrawingTool::StartingArrow: name = "CAbstractDrawingTool::StartingArrow"; break;
    case CAbstractDrawingTool::EndingArrow: name = "CAbstractDrawingTool::EndingArrow"; break;
    case CAbstractDrawingTool::DoubleArrow: name = "CAbstractDrawingTool::DoubleArrow"; break;
    case CAbstractDrawingTool::ColorFeature: name = "CAbstractDrawingTool::ColorFeature"; break;
    case CAbstractDrawingTool::PenFeature: name = "CAbstractDrawingTool::PenFeature"; break;
    }
    if (name)
        debug << name;
    return debug;
}
