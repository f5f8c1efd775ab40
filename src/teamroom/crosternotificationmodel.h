#ifndef CROSTERNOTIFICATIONMODEL_H
#define CROSTERNOTIFICATIONMODEL_H

#include <QAbstractItemModel>
#include <QHash>
#include <QObject>
#include <QPair>
#include <QStringList>

#include "teamroom/crosternotification.h"

class QIODevice;

// The rules file of the signed-in user: "<user id>.notifications_data" in
// the storage root; empty when the user id cannot name a file.
QString notificationsFilePath();
bool notificationsFileExists();

// The records of a rules file, in file order. A record cut short ends the
// reading: it is dropped with a warning and *complete becomes false.
QList<CRosterNotificationPair> readNotificationRecords(QIODevice *device, bool *complete = nullptr);

// The event notification rules, one per member (by user id), evaluated
// against the roster's rows as they change: a rule fires when its member
// signs on, starts logging time or comes back from Away or Busy, and the
// model then asks for a notice, a conversation and a sound by its signals.
//
// Every change of the rules is saved at once. GUI thread only.
class CRosterNotificationModel : public QObject
{
    Q_OBJECT
public:
    enum UserState { Working = 0, Available = 1, ReturnsFromBusy = 2, ReturnsFromAway = 3 };
    Q_ENUM(UserState)

    explicit CRosterNotificationModel(QObject *parent = nullptr);
    ~CRosterNotificationModel() override;

    CRosterNotification notification(const QString &userId) const;
    QStringList userIds() const;

    // Writes the rules file anew (temporary file, then renamed); false when
    // it could not be written.
    bool saveNotifications();
    void readNotifications();

signals:
    void startConversationRequest(const QModelIndex &index);
    void userIsAvailable(const QModelIndex &index);
    void userIsWorking(const QModelIndex &index);
    void userHasReturnsFromAway(const QModelIndex &index);
    void userHasReturnsFromBusy(const QModelIndex &index);
    void playSoundRequest();
    void notificationRemoved(const QModelIndex &index);

public slots:
    bool removeNotification(const QModelIndex &index);
    void addNotification(const QModelIndex &index, const CRosterNotification &rule);
    void processNotifications(const QModelIndex &topLeft, const QModelIndex &bottomRight, QAbstractItemModel *model);
    void processNotifications(const QModelIndex &index);
    void clear();
    void clearCache();
    void loadNotifications();

private:
    typedef QPair<int, int> State; // chat status, work mode

    static State stateOf(const QModelIndex &index);
    void processActions(const QModelIndex &index, CRosterNotification::UserEventActions actions, UserState state);

    QHash<QString, CRosterNotification> mNotifications;
    QHash<QString, State> mCachedStates;
    // Rules changed since the file was last read or written.
    bool mDirty = false;
};

#endif // CROSTERNOTIFICATIONMODEL_H
