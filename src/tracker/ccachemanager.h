#ifndef CCACHEMANAGER_H
#define CCACHEMANAGER_H

#include <QScopedPointer>
#include <QString>

#include "account/cabstractcoreobject.h"
#include "network/cnetworkerror.h"

class QWidget;
class CCacheManagerPrivate;

// Sends again, one at a time and oldest first, the requests the time
// tracker's session wrote to the offline request cache. Each send follows a
// successful probe of the server (CZirkoPing) and carries the password of the
// moment; only an answer the server accepted removes the entry's file. Failed
// probes and sends wait a pause that grows by a step up to a most, then a
// back-off step, and probe again. The cache state goes out as CacheEvent,
// the end of an upload as the automation report "event" "cache_empty".
//
// A cached request goes only to the address today's server settings give
// its kind, and only when it is the signed-in user's; others are set aside.
// At most one upload is in flight; triggers meanwhile are ignored, the
// answer of the one in flight starts the next probe.
//
// Owned by the time tracker; lives and works in the GUI thread.
class CCacheManager : public CAbstractCoreObject
{
    Q_OBJECT
    Q_DECLARE_PRIVATE(CCacheManager)

public:
    explicit CCacheManager(QObject *parent = nullptr);
    ~CCacheManager() override;

    // Parent of the presence, remove and corruption dialogs and the warnings.
    void setParentWidget(QWidget *parent);
    QWidget *parentWidget() const;
    // At sign-in: asks the user before anything is sent, when entries wait.
    void showCachePresenceDialog();

signals:
    void passwordChanged(const QString &password);

public slots:
    void startPingServer();
    void reset() override;
    void readSettings() override;

private:
    Q_PRIVATE_SLOT(d_func(), void _q_showCacheRemoveDialog())
    Q_PRIVATE_SLOT(d_func(), void _q_sendNextCachedRequest())
    Q_PRIVATE_SLOT(d_func(), void _q_handlePingFailed())
    Q_PRIVATE_SLOT(d_func(), void _q_handleSessionFinished())
    Q_PRIVATE_SLOT(d_func(), void _q_handle_regular_timer())
    Q_PRIVATE_SLOT(d_func(), void _q_handle_backoff_timer())
    Q_PRIVATE_SLOT(d_func(), void _q_showWorkDiary())
    Q_PRIVATE_SLOT(d_func(), void _q_removeCache())
    Q_PRIVATE_SLOT(d_func(), void _q_handleNetworkError(CNetworkError))
    Q_PRIVATE_SLOT(d_func(), void _q_handleTimeoutExpired())

    QScopedPointer<CCacheManagerPrivate> d_ptr;
};

#endif // CCACHEMANAGER_H
