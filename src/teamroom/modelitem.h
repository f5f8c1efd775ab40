#ifndef MODELITEM_H
#define MODELITEM_H

#include <QDateTime>
#include <QImage>
#include <QMap>
#include <QModelIndex>
#include <QObject>
#include <QTime>
#include <QUrl>

#include "xmpp/cxmpppresence.h"

// Picture id (user id, team id and kind joined by "_") to picture URL.
typedef QMap<QString, QUrl> QUrlMap;

// The record behind one roster row: a team (type 1) or one member under one
// team (type 0). A member keeps the identity from the chat roster, the
// latest activity record, the presence of each of its chat resources and
// four pictures, and answers the model's data() by role.
class ModelItem : public QObject
{
    Q_OBJECT
public:
    explicit ModelItem(QObject *parent = nullptr);
    ~ModelItem() override;

    void setName(const QString &name) { mName = name; }
    void setTeamId(const QString &teamId) { mTeamId = teamId; }
    void setJid(const QString &jid) { mJid = jid; }
    void setGroupName(const QString &name) { mGroupName = name; }
    void setTimezone(const QString &timezone) { mTimezone = timezone; }
    void setLastWorked(const QString &lastWorked) { mLastWorked = lastWorked; }
    void setType(int type) { mType = type; }
    void setAvatarUrl(const QString &url) { mAvatarUrl = QUrl(url); }
    void setActivityUrl(const QString &url) { mActivityUrl = QUrl(url); }
    void setCameraUrl(const QString &url) { mCameraUrl = QUrl(url); }
    void setScreenUrl(const QString &url) { mScreenUrl = QUrl(url); }
    void setWebcamUrl(const QString &url) { mWebcamUrl = QUrl(url); }
    void setScreenshotUrl(const QString &url) { mScreenshotUrl = QUrl(url); }

    // Also takes a cached portrait of the id, when there is one; the caller
    // that knows there is none says so.
    void setUserId(const QString &userId, bool portraitStored = true);
    // An empty offset keeps the one before.
    void setTimezoneOffset(const QString &offset);
    // Also takes the task number ("Bug 1234") out of it.
    void setMemo(const QString &memo);
    // From the record's status: "normal" is work mode 1.
    void setWorkMode(const QString &status);
    void setSnapshotTime(const QTime &time) { mSnapshotTime = time; }
    void setCollapsed(int collapsed) { mCollapsed = collapsed; }
    void setNotification(bool notification) { mNotification = notification; }
    void setPresence(const CXmppPresence &presence);

    int type() const { return mType; }
    int status() const { return mStatus; }
    int workMode() const { return mWorkMode; }
    QString userId() const { return mUserId; }
    QString teamId() const { return mTeamId; }
    QString jid() const { return mJid; }
    QString imageId(const QString &kind) const;
    QUrlMap imageUrls() const;
    // The largest size the picture of an image id is shown at, by its kind
    // (the roster's rows, the own tile, the history's partner list): it is
    // kept no larger. An id of no kind: an empty size.
    static QSize shownSize(const QString &imageId);
    QVariant data(int role) const;
    // Offset applied to the corrected UTC clock; null without an offset.
    QDateTime localTime() const;

    // The chat status of one presence.
    static int chatStatusFromPresence(const CXmppPresence &presence);

signals:
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    // A picture of this item was stored.
    void imageChanged(ModelItem *item);

public slots:
    void setImage(const QImage &image, const QString &id);

private:
    int combinedStatus(int fallback) const;
    void updateStatusIcon();

    QString mName;
    QString mUserId;
    QString mTeamId;
    QString mMemo;
    QString mTimezoneOffset;
    QString mTimezone;
    QString mJid;
    QString mTaskNumber;
    QString mLastWorked;
    QString mGroupName;
    QUrl mAvatarUrl;
    QUrl mActivityUrl;
    QUrl mCameraUrl;
    QUrl mScreenUrl;
    QImage mAvatar;
    QImage mActivity;
    QImage mCamera;
    QImage mScreen;
    QImage mStatusIcon;
    int mType = 0;
    int mWorkMode = 0;
    int mCollapsed = 0;
    QUrl mWebcamUrl;
    QUrl mScreenshotUrl;
    QTime mSnapshotTime;
    QMap<QString, int> mResourceStatuses;
    QMap<QString, int> mResourcePriorities;
    int mStatus = 0;
    bool mNotification = false;
};

#endif // MODELITEM_H
