#ifndef CDESKTOPPIXMAP_H
#define CDESKTOPPIXMAP_H

#include <QLabel>
#include <QPoint>
#include <QPointer>
#include <QSystemTrayIcon>

class QAction;
class QMenu;

// Stands in for the tray icon on a desktop without a system tray: a small
// frameless window above the others showing the tray picture and tool tip.
// A left press acts like a click on a tray icon; a right press offers
// "Move icon" and the tray menu's actions. After "Move icon" a left drag
// moves the window; its geometry is kept in "DesktopPixmap/geometry".
class CDesktopPixmap : public QLabel
{
    Q_OBJECT
public:
    explicit CDesktopPixmap(QWidget *parent = nullptr);
    ~CDesktopPixmap() override;

    // The menu whose actions the right-press menu repeats; not owned.
    void setContextMenu(QMenu *menu);
    QAction *moveAction() const { return mpMoveAction; }
    bool isMoveMode() const { return mMoveMode; }

    // Where a drag to target puts a window of size inside the available
    // area of its screen: not before the area's left and top edges, and back
    // by its own size once its corner passes the right or bottom edge.
    static QPoint clampedPosition(const QPoint &target, const QRect &available, const QSize &size);

public slots:
    virtual void setPixmap(const QPixmap &pixmap);
    void setClosable(bool closable);
    void setMoveMode(bool on);

signals:
    void activated(QSystemTrayIcon::ActivationReason reason);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void readSettings();
    void writeSettings();

    bool mMoveMode = false;
    QPoint mDragOffset;
    QPointer<QMenu> mpContextMenu;
    QAction *mpMoveAction = nullptr;
    bool mClosable = false;
};

#endif // CDESKTOPPIXMAP_H
