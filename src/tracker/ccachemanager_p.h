#ifndef CCACHEMANAGER_P_H
#define CCACHEMANAGER_P_H

#include <QFileInfo>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "network/ccacheinfo.h"
#include "network/cnetworkerror.h"
#include "tracker/ccachemanager.h"

class CachePresenceDialog;
class CCacheRemoveDialog;
class CExponentialBackoffTimer;
class CNetworkSession;
class CPasswordDialog;
class CZirkoPing;

class CCacheManagerPrivate
{
    Q_DECLARE_PUBLIC(CCacheManager)

public:
    explicit CCacheManagerPrivate(CCacheManager *owner);

    void showCachePresenceDialog();
    void pingServer();
    void loadCache();
    void removeFirstCacheInfo();
    void sendCacheEvent(bool uploading);
    void stopUploading();
    void showWarning(const QString &text, const QString &company);
    void askForPassword(CNetworkSession *session);
    void handlePausedContract(const CNetworkSession *session);
    // Accepted or paused: the entry goes and the next probe starts.
    void finishEntry();
    // The share of the first entry in what is still loaded, in per cent.
    int uploadPercent() const;
    // The request to send for the first entry, or an empty one (with a log
    // line) when the entry must not be sent.
    CNetworkRequest requestToSend(const CCacheInfo &entry) const;
    void releaseSession(CNetworkSession *session);

    void _q_showCacheRemoveDialog();
    void _q_sendNextCachedRequest();
    void _q_handlePingFailed();
    void _q_handleSessionFinished();
    void _q_handle_regular_timer();
    void _q_handle_backoff_timer();
    void _q_showWorkDiary();
    void _q_removeCache();
    void _q_handleNetworkError(const CNetworkError &error);
    void _q_handleTimeoutExpired();

    int m_pre_ping_delay;
    CCacheManager *q_ptr;
    QPointer<QWidget> mspParentWidget;
    QPointer<CachePresenceDialog> mspCachePresenceDialog;
    QPointer<CCacheRemoveDialog> mspCacheRemoveDialog;
    QPointer<CZirkoPing> mspPing;
    QPointer<QTimer> mspRegularTimer;
    QPointer<CExponentialBackoffTimer> mspBOTimer;
    QList<CCacheInfo> m_cache_infos;
    bool m_has_corrupted_files = false;
    QPointer<CPasswordDialog> mspPasswordDialog;
    // The upload in flight (also while its password is asked) and the file
    // of the entry it carries: only that file goes when it is accepted.
    QPointer<CNetworkSession> mspSession;
    QFileInfo m_sendingFile;
};

#endif // CCACHEMANAGER_P_H
