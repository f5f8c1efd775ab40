#ifndef CABSTRACTDRAWINGTOOL_H
#define CABSTRACTDRAWINGTOOL_H

#include <QCursor>
#include <QDebug>
#include <QGraphicsScene>
#include <QObject>
#include <QPen>
#include <QPointF>
#include <QPointer>
#include <QRectF>

class QEvent;
class QGraphicsItem;
class QGraphicsView;

// The contract of every drawing tool. A tool draws exactly one item: while it
// is the scene's current tool it builds the item from the mouse events the
// scene routes to handleEvent(); when the shape is complete it calls
// finishEditing(), and from then on only takes the item out of the scene
// (undo) and puts it back (redo), wrapped in an undo command.
//
// The tool does not own its item while a scene holds it. An item that no
// scene holds when the tool goes (an undone shape, one never added) has no
// other owner, so each concrete tool's destructor hands it to
// disposeItem(), which deletes it. Tools must go before their scene (the view
// deletes them first): once the scene is gone, the tool cannot tell which
// items went with it and leaves its item alone.
class CAbstractDrawingTool : public QObject
{
    Q_OBJECT
public:
    enum Feature {
        NoFeature = 0,
        Highlighter = 1,    // semi-transparent pen (alpha 150)
        Solid = 2,          // filled shape
        StartingArrow = 4,  // arrow head at a line's start
        EndingArrow = 8,    // arrow head at a line's end
        DoubleArrow = 12,   // both heads
        ColorFeature = 16,  // the window enables its colour picker
        PenFeature = 17     // colour and highlighter; the window enables its pen-width picker
    };
    Q_DECLARE_FLAGS(Features, Feature)
    Q_FLAG(Features)

    explicit CAbstractDrawingTool(QObject *parent);
    ~CAbstractDrawingTool() override;

    // Mouse events of the scene while the tool is current: moves and
    // releases always, presses only inside the scene rectangle.
    virtual void handleEvent(QEvent *event) = 0;
    virtual void setPen(const QPen &pen) = 0;
    virtual QPen pen() const = 0;
    // The item the tool draws; made in the constructor, never null.
    virtual QGraphicsItem *item() const = 0;
    // Takes the item out of the tool's scene.
    virtual void undo();
    // Puts the item back into the tool's scene unless it is there.
    virtual void redo();
    virtual QCursor cursor() const;
    // Abandons the shape being drawn; nothing by default.
    virtual void cancel();
    // Chooses the cursor for the features that are on (setCursor()).
    virtual void updateCursor() = 0;

    Features supportedFeatures() const { return mSupportedFeatures; }
    Features features() const { return mFeatures; }
    void setSupportedFeatures(Features features);
    // Switches a supported feature on or off; an unsupported one (flag
    // semantics: all its bits, NoFeature only in an empty mask) is ignored.
    void setFeature(Feature feature, bool on);

    void setCursor(const QCursor &cursor);
    // Marks the tool applied and announces the finished shape.
    void finishEditing();
    void requestCancel();
    bool isApplied() const { return mApplied; }

    void setScene(QGraphicsScene *scene);
    QGraphicsScene *scene() const { return mpScene.data(); }
    int state() const { return mState; }
    void setState(int state) { mState = state; }

    // The point moved into the scene rectangle; unchanged without a scene.
    QPointF clampToScene(const QPointF &point) const;
    // The first view of the scene that holds the item, or null.
    QGraphicsView *itemView() const;

    void setEditMode(bool on);
    bool isEditMode() const { return mEditMode; }

signals:
    void editingFinished();
    void cancelRequest();
    void cursorChanged(const QCursor &cursor);

protected:
    // The press-drag-release that draws a shape: a left press sets state 1
    // and calls dragStarted() with the press position, a move while the
    // state is 1 calls dragMoved() with the position clamped into the scene
    // rectangle, the left release then sets state 0 and calls dragFinished().
    void followDrag(QEvent *event);
    virtual void dragStarted(const QPointF &position);
    virtual void dragMoved(const QPointF &position);
    // Calls finishEditing().
    virtual void dragFinished();
    // A 32 x 32 cursor of the icon folder, hot spot at its top-left corner.
    static QCursor toolCursor(const QString &fileName);
    // In edit mode: a resize cursor while pos is near an edge of rect, else
    // the tool's own cursor.
    void updateResizeCursor(const QPointF &pos, const QRectF &rect);
    // For the destructors of the tools: deletes an item that no scene holds.
    void disposeItem(QGraphicsItem *item);

private:
    int mState = 0;
    QCursor mCursor;
    Features mSupportedFeatures = PenFeature;
    Features mFeatures;
    bool mApplied = false;
    QPointer<QGraphicsScene> mpScene;
    bool mEditMode = false;
    bool mHadScene = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(CAbstractDrawingTool::Features)
Q_DECLARE_METATYPE(CAbstractDrawingTool::Features)

// "CAbstractDrawingTool::Highlighter" and so on; other values print nothing.
QDebug operator<<(QDebug debug, CAbstractDrawingTool::Feature feature);

#endif // CABSTRACTDRAWINGTOOL_H
