#ifndef CTRAYMANAGER_P_H
#define CTRAYMANAGER_P_H

#include "app/clayeredpixmap.h"
#include "app/ctraymanager.h"

#include <QPointer>

class CTrayManagerPrivate
{
    Q_DECLARE_PUBLIC(CTrayManager)
public:
    enum TrayIconAction { OpenTeamRoom = 0, SwitchTimeTracking = 1 };

    explicit CTrayManagerPrivate(CTrayManager *q);

    void checkSystemTray();
    void initSystemTrayIcon();
    void initDesktopPixmap();
    void update();
    void refresh();
    void setTrayPixmap(const QPixmap &pixmap);
    void setTrayIconToolTip(const QString &text);
    void setTrayIcon(const QIcon &icon);
    void setContextMenu(QMenu *menu);
    void _q_handleSystemTrayIconActivated(QSystemTrayIcon::ActivationReason reason);

    // The picture and the tool tip from the tray status.
    void combine();
    void updateToolTip();
    QPixmap statusPixmap() const;

    CTrayManager *q_ptr;
    QPointer<QSystemTrayIcon> mpSystemTrayIcon;
    int mChatStatus = 0;
    bool mChatAvailable = true;
    CLayeredPixmap mIcon;
    bool mChatStatusToWorkingOnStart = false;
    // Read, but nothing uses it yet.
    bool mChatStatusToPrivateOnStop = false;
    bool mTimeTrackingIsActive = false;
    bool mCacheUploading = false;
    int mCacheFillPercent = 0;
    bool mCacheNotEmpty = false;
    int mCacheUploadPercent = 0;
    bool mCacheFull = false;
    QString mMemo;
    TrayIconAction mTrayIconAction = OpenTeamRoom;
    double mWeekHoursLimit = -1.0;
    double mWeekHoursWorked = -1.0;
    QPointer<CDesktopPixmap> mpDesktopPixmap;
    // Nothing sets it yet: no event handled here carries maintenance.
    bool mMaintenance = false;
    bool mMaintenanceMessageShown = false;
};

#endif // CTRAYMANAGER_P_H
