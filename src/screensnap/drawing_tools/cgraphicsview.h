#ifndef CGRAPHICSVIEW_H
#define CGRAPHICSVIEW_H

#include "cabstractdrawingtool.h"
#include "drawingtooltype.h"

#include <QGraphicsView>
#include <QScopedPointer>

class QAction;
class CGraphicsScene;
class CGraphicsViewPrivate;

// The canvas widget of the drawing window. It owns the scene, the undo stack
// and the thirteen tool actions; it makes a tool through the factory when the
// user picks one and after every finished shape, gives each tool the current
// colour, pen width, highlighter and solid state, and turns every finished
// tool into an undo command. The chess background belongs to the view, so
// it is never part of renderedPixmap().
//
// Settings, group "CGraphicsView": "lineMode" (0 to 3) and "currentTool"
// (the kind to select when the editor opens; 13 selects none). A stored
// value of the wrong type or range is ignored with a warning and stays in
// the file until the user picks another tool or line mode.
class CGraphicsView : public QGraphicsView
{
    Q_OBJECT
public:
    explicit CGraphicsView(QWidget *parent = nullptr);
    ~CGraphicsView() override;

    // The undo stack's own actions (the window adds shortcut, tool tip, icon).
    QAction *createUndoAction(QObject *parent, const QString &prefix = QString()) const;
    QAction *createRedoAction(QObject *parent, const QString &prefix = QString()) const;
    // Kinds 0 to 9, 11, 12, 10: checkable, in one exclusive group, children
    // of the view's parent widget (of the view when it has none).
    QList<QAction *> toolActions() const;
    QColor currentColor() const;
    CGraphicsScene *drawingScene() const;
    QPixmap centralPixmap() const;
    // The picture with its drawings, the size of the scene rectangle.
    QPixmap renderedPixmap() const;
    // The same picture as an image, for writers that want one.
    QImage renderedImage() const;
    // Only the part within area (scene coordinates): the same pixels as that
    // part of renderedPixmap(), without drawing the rest.
    QPixmap renderedPixmap(const QRect &area) const;

    // "Pen", "Rect", "Ellipse", "Text", "Crop", "Line", "Pixelize", "Callout".
    static QStringList toolNames();
    // "Simple", "Starting arrow", "Ending arrow", "Double arrow".
    static QStringList lineModeNames();
    // The kind of a translated tool name; UnknownTool for any other text.
    static Zirko::DrawingToolType toolTypeFromName(const QString &name);

signals:
    void toolFeaturesChanged(CAbstractDrawingTool::Features features);
    void canUndoChanged(bool canUndo);
    void canResetChanged(bool canReset);
    // For the window; the view itself never sends it.
    void highlighterStateChanged(bool on);

public slots:
    // A null or empty picture is refused with a warning; the canvas keeps
    // the picture it has.
    void setPixmap(const QPixmap &pixmap);
    void setSurfacePixmap(const QPixmap &pixmap);
    // By 1.15 a step; zooming in stops at 32 times, or sooner for a picture
    // whose longer side would pass 65536 pixels.
    void zoomIn();
    void zoomOut();
    // Deletes every tool, command and item, the picture included.
    void clear();
    // Back to the surface picture: every tool, command and drawn item goes,
    // and a fresh tool of the last kind becomes current.
    void reset();
    void setCurrentTool(Zirko::DrawingToolType type);
    void setCurrentTool(const QString &name);
    void setCurrentColor(const QColor &color);
    void setPenWidth(int width);
    void setHighlighterOn(bool on);
    void setSolidOn(bool on);
    void setLineMode(const QString &name);
    void writeSettings();
    void readSettings();
    // Undoes the last finished shape.
    void deleteLastObject();

private:
    QScopedPointer<CGraphicsViewPrivate> d_ptr;
    Q_DECLARE_PRIVATE(CGraphicsView)
    Q_PRIVATE_SLOT(d_func(), void _q_handleToolSelection())
    Q_PRIVATE_SLOT(d_func(), void _q_handleEndOfEditing())
    Q_PRIVATE_SLOT(d_func(), void _q_handleDrawingToolCursorChanged(const QCursor &))
};

#endif // CGRAPHICSVIEW_H
