#ifndef CTRAYMANAGER_H
#define CTRAYMANAGER_H

#include <QObject>
#include <QScopedPointer>
#include <QSystemTrayIcon>

class CDesktopPixmap;
class CLayeredPixmap;
class CTrayManagerPrivate;
class QMenu;

// Keeps the client's state visible in the system tray: one icon composed
// from the tracking state, the chat status and the offline cache, with a
// tool tip naming user, company, weekly hours, memo and cache progress.
// It follows the event bus only. Without a system tray (looked for once, at
// construction) a CDesktopPixmap, a child window of the parent widget, shows
// the same picture, tool tip and menu. A click opens the team room or
// switches tracking, as "General/doubleClickOnTrayIconAction" says.
class CTrayManager : public QObject
{
    Q_OBJECT
public:
    // parent must be a widget when no system tray may be there.
    explicit CTrayManager(QObject *parent = nullptr);
    ~CTrayManager() override;

    // The tray menu, not owned; on the desktop pixmap when there is one.
    void setContextMenu(QMenu *menu);

    // What is shown: the tray icon (null with a desktop pixmap), the desktop
    // pixmap (null with a tray icon), the picture and the tool tip.
    QSystemTrayIcon *systemTrayIcon() const;
    CDesktopPixmap *desktopPixmap() const;
    CLayeredPixmap icon() const;
    QString toolTip() const;

public slots:
    void setTimeTrackerActive(bool active);
    void readSettings();
    void reset();

protected:
    void customEvent(QEvent *event) override;

private:
    QScopedPointer<CTrayManagerPrivate> d_ptr;
    Q_DECLARE_PRIVATE(CTrayManager)
    Q_DISABLE_COPY(CTrayManager)
    Q_PRIVATE_SLOT(d_func(), void _q_handleSystemTrayIconActivated(QSystemTrayIcon::ActivationReason))
};

#endif // CTRAYMANAGER_H
