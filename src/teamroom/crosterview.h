#ifndef CROSTERVIEW_H
#define CROSTERVIEW_H

#include <QScopedPointer>
#include <QTreeView>

#include "xmpp/cxmppchatstate.h"
#include "xmpp/cxmppmessage.h"
#include "xmpp/cxmpppresence.h"

class CAbstractConversationsManager;
class CHistoryManager;
class CRosterDelegate;
class CRosterFilterModel;
class CRosterModel;
class CRosterNotificationModel;
class QMenu;
class CRosterViewPrivate;

// The tree of teams and members in the team room. Routes incoming chat
// traffic to the conversations (made on demand) and their outgoing
// requests back to the team room; offers the per-member menu (conversation,
// history, event notification, the member's web pages) and the Sort By
// menu; evaluates the members' event notification rules as rows change and
// shows their notices; opens the pictures a row shows when clicked; explains
// an empty roster; repaints every 30 s so that local times move on.
//
// GUI thread only; the chat client's signals arrive queued.
class CRosterView : public QTreeView
{
    Q_OBJECT
public:
    explicit CRosterView(QWidget *parent = nullptr);
    ~CRosterView() override;

    QMenu *sortMenu() const;
    CRosterFilterModel *filterModel() const;
    CRosterModel *rosterModel() const;
    CRosterDelegate *rosterDelegate() const;

    // What the view made on demand, null while there is none.
    CAbstractConversationsManager *conversationsManager() const;
    CHistoryManager *historyManager() const;
    CRosterNotificationModel *notificationModel() const;
    bool drawsMessageAboutEmptyRoster() const;
    bool isProcessingNotifications() const;

    // The sound a "Play sound" rule plays.
    static QString notificationSoundFile();

signals:
    void messageSendRequest(const CXmppMessage &message);
    void chatStateSendRequest(const CXmppChatState &chatState);
    void showWorkDiaryRequest(const QString &userId);

public slots:
    virtual void setExpanded(const QModelIndex &index, bool expanded);
    void setExpanded(const QModelIndex &index) { setExpanded(index, true); }
    void setModel(CRosterFilterModel *model);
    virtual void expandAll();
    virtual void collapseAll();
    void setMessage(const CXmppMessage &message);
    void setChatState(const CXmppChatState &chatState);
    void setPresence(const CXmppPresence &presence);
    void clear();
    void clearConversations();
    void updateSettings();
    void setDrawMessageAboutEmptyRoster(bool draw);
    void setProcessingNotifications(bool on);
    void setProcessingNotifications() { setProcessingNotifications(true); }
    void clearNotifications();

protected slots:
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QVector<int> &roles = QVector<int>()) override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    using QTreeView::setModel;

    QScopedPointer<CRosterViewPrivate> d_ptr;
    Q_DECLARE_PRIVATE(CRosterView)
    Q_DISABLE_COPY(CRosterView)

    Q_PRIVATE_SLOT(d_func(), void _q_updateTime())
    Q_PRIVATE_SLOT(d_func(), void _q_showHistoryForCurrentIndex(const QString &))
    Q_PRIVATE_SLOT(d_func(), void _q_showHistoryForCurrentIndex())
    Q_PRIVATE_SLOT(d_func(), void _q_showWorkDiary())
    Q_PRIVATE_SLOT(d_func(), void _q_showTimeAnalize())
    Q_PRIVATE_SLOT(d_func(), void _q_showOpenTasks())
    Q_PRIVATE_SLOT(d_func(), void _q_startConversation(const QModelIndex &))
    Q_PRIVATE_SLOT(d_func(), void _q_startConversation())
    Q_PRIVATE_SLOT(d_func(), void _q_handleSortAction())
    Q_PRIVATE_SLOT(d_func(), void _q_setEventNotification())
    Q_PRIVATE_SLOT(d_func(), void _q_removeNotification())
    Q_PRIVATE_SLOT(d_func(), void _q_removeNotificationIcon(const QModelIndex &))
    Q_PRIVATE_SLOT(d_func(), void _q_handleUserIsOnline(const QModelIndex &))
    Q_PRIVATE_SLOT(d_func(), void _q_handleUserStartsLoggingTime(const QModelIndex &))
    Q_PRIVATE_SLOT(d_func(), void _q_handleReturnsFromAway(const QModelIndex &))
    Q_PRIVATE_SLOT(d_func(), void _q_handleReturnsFromBusy(const QModelIndex &))
    Q_PRIVATE_SLOT(d_func(), void _q_playSound())
};

#endif // CROSTERVIEW_H
