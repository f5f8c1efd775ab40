#ifndef CROSTERMODEL_H
#define CROSTERMODEL_H

#include <QAbstractItemModel>
#include <QImage>
#include <QScopedPointer>

#include "network/cnetworkerror.h"
#include "network/czirkonetworkerror.h"
#include "teamroom/crosterteamroom.h"
#include "xmpp/cxmppconfiguration.h"
#include "xmpp/cxmpppresence.h"
#include "xmpp/cxmpprosteriq.h"
#include "xmpp/cxmppsnapshot.h"

class CDroppedStanzas;
class CXmppClient;
class ModelItem;
class CRosterModelPrivate;

// The team room's roster: one row per team (roster group) and under it one
// row per member of that team, built anew from every roster result of the
// chat client. Presences update the members' status; activity records from
// the web API (loaded after each roster) and from the service account's
// pushes update memo, times and pictures. The signed-in user's own record
// and pictures go out as events on the bus.
//
// Lives in the GUI thread; the client's signals arrive queued.
class CRosterModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Role {
        TypeRole = Qt::UserRole + 1,
        LocalTimeRole,
        ActivityImageRole,
        WorkModeRole,
        ScreenImageRole,
        CameraImageRole,
        TimezoneRole,
        UserIdRole,
        SnapshotTimeRole,
        AvatarRole,
        LastWorkedRole,
        GroupNameRole,
        CollapsedRole,
        MemoRole,
        StatusIconRole,
        StatusRole,
        StatusTextRole,
        WebcamUrlRole,
        ScreenshotUrlRole,
        TaskNumberRole,
        TeamIdRole,
        ResourcesRole,
        JidRole,
        NotificationRole
    };

    explicit CRosterModel(QObject *parent = nullptr);
    ~CRosterModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    QModelIndex indexOfJid(const QString &bareJid) const;
    QModelIndex indexOfUserId(const QString &userId) const;

    // The chat account's user name and password, as the team room hands them
    // to the client: the web-API runs sign in with them.
    void setCredentials(const QString &user, const QString &password);
    // The back-off of the web-API retries (500 ms unless set); tests shorten it.
    void setRetryBase(int ms);
    // Where presences from strangers leave their trace.
    CDroppedStanzas *droppedStanzas() const;

signals:
    void downloadProgress(int percent, const QString &text);
    void zirkoError(const CZirkoNetworkError &error);
    void networkError(const CNetworkError &error);
    void networkTimeoutExpired();
    void invalidateSorting();
    void apiLoaded();
    void rosterLoaded();
    void xmppClientConnected(bool connected);
    void rosterIsEmpty(bool empty);

public slots:
    void setXmppClient(CXmppClient *client);
    void clear();
    void loadApi();
    void readSettings();

private:
    QScopedPointer<CRosterModelPrivate> d_ptr;
    Q_DECLARE_PRIVATE(CRosterModel)
    Q_DISABLE_COPY(CRosterModel)

    Q_PRIVATE_SLOT(d_func(), void _q_handleRosterIq(const CXmppRosterIq &))
    Q_PRIVATE_SLOT(d_func(), void _q_handleSnapshot(const CXmppSnapshot &))
    Q_PRIVATE_SLOT(d_func(), void _q_handlePresence(const CXmppPresence &))
    Q_PRIVATE_SLOT(d_func(), void _q_handleTeamRoom(const CRosterTeamRoom &))
    Q_PRIVATE_SLOT(d_func(), void _q_handleApiLoaded())
    Q_PRIVATE_SLOT(d_func(), void _q_handleImage(const QImage &, const QString &))
    Q_PRIVATE_SLOT(d_func(), void _q_handleApiLoadTimeoutExpired())
    Q_PRIVATE_SLOT(d_func(), void _q_handleApiLoadNetworkError(const CNetworkError &))
    Q_PRIVATE_SLOT(d_func(), void _q_handleClientDisconnected())
    Q_PRIVATE_SLOT(d_func(), void _q_handle_mbtimer_timeout())
    Q_PRIVATE_SLOT(d_func(), void _q_sendEventWithUserName(const QString &, const QString &))
};

#endif // CROSTERMODEL_H
