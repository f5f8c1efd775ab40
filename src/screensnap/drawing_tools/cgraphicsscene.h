#ifndef CGRAPHICSSCENE_H
#define CGRAPHICSSCENE_H

#include <QGraphicsScene>
#include <QPixmap>
#include <QScopedPointer>

class CAbstractDrawingTool;
class CGraphicsPixmapItem;
class CGraphicsScenePrivate;

// The canvas scene: the central picture item, the items the drawing tools
// draw above it (children of the picture item, stacked by z-values 1, 2, 3 ...
// that keep growing for the life of the scene), the surface picture a reset
// returns to, and the current tool, which receives the mouse events: moves
// and releases always, presses only inside the scene rectangle.
//
// Before the first picture arrives the items of tools made current wait in a
// pending list and enter with the picture.
class CGraphicsScene : public QGraphicsScene
{
    Q_OBJECT
public:
    explicit CGraphicsScene(QObject *parent = nullptr);
    ~CGraphicsScene() override;

    CAbstractDrawingTool *currentTool() const;
    // The central picture, null without a central picture item.
    QPixmap centralPixmap() const;
    CGraphicsPixmapItem *centralPixmapItem() const;
    // The ordered add: a new z-value on top, the picture item as parent, the
    // flags exactly ItemIsFocusable, ItemClipsChildrenToShape and
    // ItemSendsGeometryChanges.
    void addToolItem(QGraphicsItem *item);

public slots:
    void setCentralPixmap(const QPixmap &pixmap);
    // Stores the picture a reset returns to and shows it.
    void setSurfacePixmap(const QPixmap &pixmap);
    // Back to the surface picture: every drawn item is deleted. The tools
    // that drew them must be gone first (the view's reset sees to it); the
    // current tool's item is kept and stacked anew.
    void reset();
    // Makes a tool current; a current tool that never finished its shape is
    // deleted (its item stays). A tool without a scene takes this one.
    void setCurrentTool(CAbstractDrawingTool *tool);
    // Deletes every item, the central picture item included. The current
    // tool's item is kept and waits for the next picture; other tools must be
    // gone first (the view's clear sees to it).
    void clear();

protected:
    bool event(QEvent *event) override;

private:
    QScopedPointer<CGraphicsScenePrivate> d_ptr;
    Q_DECLARE_PRIVATE(CGraphicsScene)
    Q_PRIVATE_SLOT(d_func(), void _q_handleCurrentToolCanceled())
};

#endif // CGRAPHICSSCENE_H
