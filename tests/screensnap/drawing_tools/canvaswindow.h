#ifndef CANVASWINDOW_H
#define CANVASWINDOW_H

#include <QImage>
#include <QMainWindow>
#include <QPoint>

#include <functional>

class CGraphicsView;
class QAction;

// A bare window around the canvas, as the drawing window holds it: the view
// fills the window, the tool actions and the undo, redo and
// delete-last-object actions carry their shortcuts (Ctrl+Z, Ctrl+Shift+Z,
// Del). Tests drive it from outside with xdotool and read it back with
// import, and wait on the mouse events the canvas has seen.
class CanvasWindow : public QMainWindow
{
public:
    CanvasWindow();
    ~CanvasWindow() override;

    CGraphicsView *view() const { return mpView; }
    QAction *undoAction() const { return mpUndo; }
    QAction *redoAction() const { return mpRedo; }
    QAction *deleteLastAction() const { return mpDeleteLast; }

    // Shown, exposed and active (false when it did not come up).
    bool showAndActivate();

    // Where a scene point is in the window (and in a grab of it).
    QPoint windowPoint(const QPointF &scenePoint) const;

    // Pointer moves to a scene point, the left button goes down or up: each
    // through xdotool, and each waits until the canvas has seen it.
    bool moveTo(const QPointF &scenePoint);
    bool press();
    bool release();
    // Keys through xdotool ("ctrl+z") to the focused window: this one
    // after showAndActivate().
    void key(const QString &keys);
    // A grab of the window as the X server shows it; kept under
    // test-artefacts/<name>.png.
    QImage grab(const QString &name) const;
    // Grabs until the picture passes the check (the X server shows a change
    // once the canvas has painted it); the last grab is kept. A null image
    // when it never passed within 20 s.
    QImage grabUntil(const QString &name, const std::function<bool(const QImage &)> &check) const;

private:
    bool eventFilter(QObject *watched, QEvent *event) override;

    CGraphicsView *mpView;
    QAction *mpUndo;
    QAction *mpRedo;
    QAction *mpDeleteLast;
    int mPresses = 0;
    int mReleases = 0;
    QPoint mLastMove;
};

#endif // CANVASWINDOW_H
