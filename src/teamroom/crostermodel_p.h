#ifndef CROSTERMODEL_P_H
#define CROSTERMODEL_P_H

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>

#include "teamroom/crostermodel.h"
#include "teamroom/modelitem.h"

class CDroppedStanzas;

class CApiDataLoader;
class CExponentialBackoffTimer;
class CImageLoader;

// A node of the roster tree: owns its children; its item goes (deferred)
// with it.
class RosterNode
{
public:
    explicit RosterNode(RosterNode *parent = nullptr, ModelItem *item = nullptr);
    ~RosterNode();

    int row() const;
    RosterNode *child(int i) const { return i >= 0 && i < mChildren.size() ? mChildren.at(i) : nullptr; }
    int childCount() const { return mChildren.size(); }
    RosterNode *parent() const { return mParent; }
    ModelItem *item() const { return mItem.data(); }
    void clearChildren();

private:
    QList<RosterNode *> mChildren;
    RosterNode *mParent;
    QPointer<ModelItem> mItem;
    Q_DISABLE_COPY(RosterNode)
};

class CRosterModelPrivate
{
    Q_DECLARE_PUBLIC(CRosterModel)
public:
    explicit CRosterModelPrivate(CRosterModel *q);
    ~CRosterModelPrivate();

    void connectXmppClient();
    void disconnectXmppClient();
    RosterNode *nodeOf(const QModelIndex &index) const;
    QModelIndex indexOf(RosterNode *node) const;
    RosterNode *findNode(const QString &companyId, const QString &userId) const;
    void updateItem(const QMap<QString, QString> &record, RosterNode *node);
    void requestOwnPictures(const QMap<QString, QString> &record, bool withPortrait);
    // Every user node, in tree order.
    QList<RosterNode *> userNodes() const;

    static QString userIdFromJid(const QString &jid);
    static QString teamKeyFromGroup(const QString &group);

    void _q_handleRosterIq(const CXmppRosterIq &roster);
    void _q_handleSnapshot(const CXmppSnapshot &snapshot);
    void _q_handlePresence(const CXmppPresence &presence);
    void _q_handleTeamRoom(const CRosterTeamRoom &room);
    void _q_handleApiLoaded();
    void _q_handleImage(const QImage &image, const QString &id);
    void _q_handleApiLoadTimeoutExpired();
    void _q_handleApiLoadNetworkError(const CNetworkError &error);
    void _q_handleClientDisconnected();
    void _q_handle_mbtimer_timeout();
    void _q_sendEventWithUserName(const QString &firstName, const QString &lastName);
    void _q_handleItemImage(ModelItem *item);

    CRosterModel *q_ptr;
    QPointer<CXmppClient> mspClient;
    QPointer<CApiDataLoader> mspApiLoader;
    QPointer<CImageLoader> mspImageLoader;
    CDroppedStanzas *mpDropped;
    RosterNode *mRoot;
    // The user nodes of each roster JID: a presence finds its rows at once.
    QHash<QString, QList<RosterNode *>> mNodesByJid;
    QPointer<CExponentialBackoffTimer> mspBackoffTimer;
    QString mUser;
    QString mPassword;
    int mRetryBase = 0;
};

#endif // CROSTERMODEL_P_H
