#ifndef CROSTERVIEW_P_H
#define CROSTERVIEW_P_H

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTimer>

#include "teamroom/crosterview.h"

class QActionGroup;
class CUserIsOnlineDialog;
namespace ZirkoMultimedia {
class AudioPlayer;
}

class CRosterViewPrivate
{
    Q_DECLARE_PUBLIC(CRosterView)
public:
    explicit CRosterViewPrivate(CRosterView *q);

    void createSortMenu();
    void restoreSortOrder();
    void createConversationsManager();
    void showContextMenu(const QModelIndex &index, const QPoint &globalPos);
    // The row the menu entries act on: the one the open menu was opened
    // for, else the current one.
    QModelIndex targetIndex() const;
    void checkForNotificationsAndCreateModel();
    void createNotificaitonModel();
    void showNotice(const QModelIndex &index, int mode);
    // The member's page: which of the three, by the opener given.
    void openMemberPage(void (*open)(const QString &, const QString &));

    void _q_updateTime();
    void _q_showHistoryForCurrentIndex(const QString &jid);
    void _q_showHistoryForCurrentIndex() { _q_showHistoryForCurrentIndex(QString()); }
    void _q_showWorkDiary();
    void _q_showTimeAnalize();
    void _q_showOpenTasks();
    void _q_startConversation(const QModelIndex &index);
    void _q_startConversation() { _q_startConversation(QModelIndex()); }
    void _q_handleSortAction();
    void _q_setEventNotification();
    void _q_removeNotification();
    void _q_removeNotificationIcon(const QModelIndex &index);
    void _q_handleUserIsOnline(const QModelIndex &index);
    void _q_handleUserStartsLoggingTime(const QModelIndex &index);
    void _q_handleReturnsFromAway(const QModelIndex &index);
    void _q_handleReturnsFromBusy(const QModelIndex &index);
    void _q_playSound();

    CRosterView *q_ptr;
    QTimer *timeUpdateTimer;
    QPointer<CHistoryManager> historyManager;
    QPointer<CAbstractConversationsManager> conversationsManager;
    QMenu *sortMenu = nullptr;
    QActionGroup *sortGroup = nullptr;
    int sortBy = -1;
    bool drawMessageAboutEmptyRoster = false;
    QPointer<CRosterNotificationModel> notificationModel;
    bool processingNotifications = false;
    QPersistentModelIndex menuIndex;
    QPointer<ZirkoMultimedia::AudioPlayer> audioPlayer;
};

#endif // CROSTERVIEW_P_H
