#include "crostermodel.h"
#include "crostermodel_p.h"

#include <QDir>
#include <QSet>

#include "core/cbiasedtime.h"
#include "account/cuserdata.h"
#include "core/czirko.h"
#include "core/trace.h"
#include "core/userapidataevent.h"
#include "core/userinformationevent.h"
#include "core/zirkoeventmanager.h"
#include "network/cexponentialbackofftimer.h"
#include "shared/czirkoservice.h"
#include "teamroom/capidataloader.h"
#include "teamroom/cimageloader.h"
#include "teamroom/history/cjidmodel.h"
#include "xmpp/cdroppedstanzas.h"
#include "xmpp/cxmppclient.h"

// ---------------------------------------------------------------- RosterNode

RosterNode::RosterNode(RosterNode *parent, ModelItem *item)
    : mParent(parent)
    , mItem(item)
{
    if (parent && !parent->mChildren.contains(this))
        parent->mChildren.append(this);
}

RosterNode::~RosterNode()
{
    if (mItem)
        mItem->deleteLater();
    clearChildren();
}

int RosterNode::row() const
{
    return mParent ? mParent->mChildren.indexOf(const_cast<RosterNode *>(this)) : 0;
}

void RosterNode::clearChildren()
{
    const QList<RosterNode *> children = mChildren;
    mChildren.clear();
    qDeleteAll(children);
}

// ------------------------------------------------------- CRosterModelPrivate

CRosterModelPrivate::CRosterModelPrivate(CRosterModel *q)
    : q_ptr(q)
    , mspImageLoader(new CImageLoader(q))
    , mpDropped(new CDroppedStanzas(QStringLiteral("CRosterModel"), q))
    , mRoot(new RosterNode)
{
    QObject::connect(mspImageLoader, SIGNAL(imageAvailable(QImage, QString)), q, SLOT(_q_handleImage(QImage, QString)));
}

CRosterModelPrivate::~CRosterModelPrivate()
{
    delete mRoot;
}

QString CRosterModelPrivate::userIdFromJid(const QString &jid)
{
    return CUserData::userIdFromJid(jid);
}

QString CRosterModelPrivate::teamKeyFromGroup(const QString &group)
{
    const int open = group.lastIndexOf(QLatin1Char('('));
    const int close = group.lastIndexOf(QLatin1Char(')'));
    // Only "(key)" at the end of a text counts; anything else has no key.
    if (open < 0 || close < open)
        return QString();
    QString key = group.mid(open, close - open);
    key.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    return key;
}

namespace {
// The client's signals the model follows, with the slots they go to.
const char *const ClientWiring[][2] = {
    {SIGNAL(rosterReceived(CXmppRosterIq)), SLOT(_q_handleRosterIq(CXmppRosterIq))},
    {SIGNAL(snapshotReceived(CXmppSnapshot)), SLOT(_q_handleSnapshot(CXmppSnapshot))},
    {SIGNAL(presenceReceived(CXmppPresence)), SLOT(_q_handlePresence(CXmppPresence))},
    {SIGNAL(disconnected()), SLOT(_q_handleClientDisconnected())},
};
} // namespace

void CRosterModelPrivate::connectXmppClient()
{
    Q_Q(CRosterModel);
    if (!mspClient)
        return;
    for (const auto &wire : ClientWiring)
        QObject::connect(mspClient, wire[0], q, wire[1]);
}

void CRosterModelPrivate::disconnectXmppClient()
{
    Q_Q(CRosterModel);
    if (!mspClient)
        return;
    for (const auto &wire : ClientWiring)
        QObject::disconnect(mspClient, wire[0], q, wire[1]);
}

RosterNode *CRosterModelPrivate::nodeOf(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<RosterNode *>(index.internalPointer()) : mRoot;
}

QModelIndex CRosterModelPrivate::indexOf(RosterNode *node) const
{
    Q_Q(const CRosterModel);
    if (!node || node == mRoot)
        return QModelIndex();
    return q->createIndex(node->row(), 0, node);
}

QList<RosterNode *> CRosterModelPrivate::userNodes() const
{
    QList<RosterNode *> nodes;
    for (int t = 0; t < mRoot->childCount(); ++t) {
        RosterNode *team = mRoot->child(t);
        for (int u = 0; u < team->childCount(); ++u) {
            RosterNode *user = team->child(u);
            if (!user->item()) {
                qWarning() << "CRosterModelPrivate: internal data is corrupted";
                continue;
            }
            nodes << user;
        }
    }
    return nodes;
}

RosterNode *CRosterModelPrivate::findNode(const QString &companyId, const QString &userId) const
{
    for (int t = 0; t < mRoot->childCount(); ++t) {
        RosterNode *team = mRoot->child(t);
        if (!team->item() || team->item()->teamId() != companyId)
            continue;
        for (int u = 0; u < team->childCount(); ++u) {
            ModelItem *item = team->child(u)->item();
            if (item && item->userId() == userId)
                return team->child(u);
        }
        return nullptr;
    }
    return nullptr;
}

void CRosterModelPrivate::_q_handleRosterIq(const CXmppRosterIq &roster)
{
    Q_Q(CRosterModel);
    q->beginResetModel();
    mRoot->clearChildren();
    mNodesByJid.clear();
    QMap<QString, RosterNode *> teams; // by lower-cased key
    // One listing of the portrait cache for the whole roster rather than a
    // lookup per row: most members have no stored portrait.
    QSet<QString> portraits;
    const QFileInfoList stored = QDir(CZirko::location(CZirko::RosterPixmapsLocation)).entryInfoList(QDir::Files);
    for (const QFileInfo &file : stored)
        portraits.insert(file.completeBaseName());
    const QList<CXmppRosterItem> items = roster.items();
    for (const CXmppRosterItem &entry : items) {
        for (const QString &group : entry.groups()) {
            const QString key = teamKeyFromGroup(group);
            RosterNode *team = teams.value(key.toLower());
            if (!team) {
                auto *teamItem = new ModelItem(q);
                teamItem->setName(group);
                teamItem->setTeamId(key);
                teamItem->setType(1);
                team = new RosterNode(mRoot, teamItem);
                teams.insert(key.toLower(), team);
            }
            auto *item = new ModelItem(q);
            QObject::connect(mspImageLoader, &CImageLoader::imageAvailable, item, &ModelItem::setImage,
                             Qt::QueuedConnection);
            item->setName(entry.name());
            item->setJid(entry.jid());
            const QString userId = userIdFromJid(entry.jid());
            item->setUserId(userId, portraits.contains(userId));
            item->setGroupName(group);
            item->setTeamId(key);
            CJidModel::setUserName(entry.jid(), entry.name());
            mNodesByJid[entry.jid()] << new RosterNode(team, item);
            // Typed connections: by name they cost more than the item itself
            // with a large roster.
            QObject::connect(item, &ModelItem::dataChanged, q,
                             [q](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                                 emit q->dataChanged(topLeft, bottomRight);
                             });
            QObject::connect(item, &ModelItem::imageChanged, q,
                             [this](ModelItem *changed) { _q_handleItemImage(changed); });
        }
    }
    q->endResetModel();
    emit q->rosterIsEmpty(items.isEmpty());
    emit q->xmppClientConnected(true);
    emit q->rosterLoaded();
    q->loadApi();
}

void CRosterModelPrivate::_q_handlePresence(const CXmppPresence &presence)
{
    Q_Q(CRosterModel);
    const QString bare = presence.from().bare();
    const QList<RosterNode *> nodes = mNodesByJid.value(bare);
    // Nobody of the roster: a stranger (or a flood of them) changes nothing.
    // The user's own other resources are no strangers.
    if (nodes.isEmpty() && !bare.isEmpty() && userIdFromJid(bare) != CUserData::userId())
        mpDropped->note(QStringLiteral("presences from strangers"), presence.from().full());
    for (RosterNode *node : nodes) {
        ModelItem *item = node->item();
        if (!item) {
            qWarning() << "CRosterModelPrivate: internal data is corrupted";
            continue;
        }
        item->setPresence(presence);
        const QModelIndex index = indexOf(node);
        emit q->dataChanged(index, index);
        emit q->invalidateSorting();
    }
}

void CRosterModelPrivate::updateItem(const QMap<QString, QString> &record, RosterNode *node)
{
    Q_Q(CRosterModel);
    ModelItem *item = node ? node->item() : nullptr;
    if (!item)
        return;
    item->setTimezone(record.value(QStringLiteral("timezone")));
    item->setLastWorked(record.value(QStringLiteral("last_worked")));
    item->setTimezoneOffset(record.value(QStringLiteral("timezone_offset")));
    item->setMemo(record.value(QStringLiteral("memo")));
    item->setActivityUrl(record.value(QStringLiteral("online_presence_img")));
    item->setAvatarUrl(record.value(QStringLiteral("portrait_img")));
    item->setScreenUrl(record.value(QStringLiteral("screenshot_img_thmb")));
    item->setCameraUrl(record.value(QStringLiteral("webcam_img_thmb")));
    item->setWebcamUrl(record.value(QStringLiteral("webcam_url")));
    item->setScreenshotUrl(record.value(QStringLiteral("screenshot_url")));
    item->setSnapshotTime(CBiasedTime::currentDateTime().time());
    const int workMode = item->workMode();
    item->setWorkMode(record.value(QStringLiteral("status")));
    const QModelIndex index = indexOf(node);
    emit q->dataChanged(index, index);
    if (workMode != item->workMode())
        emit q->invalidateSorting();
    mspImageLoader->appendUrls(item->imageUrls());
}

void CRosterModelPrivate::requestOwnPictures(const QMap<QString, QString> &record, bool withPortrait)
{
    QUrlMap urls;
    const QString own = CUserData::userId();
    const QString portrait = record.value(QStringLiteral("portrait_img"));
    if (withPortrait && !portrait.isEmpty())
        urls.insert(own + QStringLiteral("_avatar"), QUrl(portrait));
    const QString activity = record.value(QStringLiteral("online_presence_img"));
    if (!activity.isEmpty())
        urls.insert(own + QLatin1Char('_') + record.value(QStringLiteral("company_id")) + QStringLiteral("_activity"),
                    QUrl(activity));
    mspImageLoader->appendUrls(urls);
}

void CRosterModelPrivate::_q_handleSnapshot(const CXmppSnapshot &snapshot)
{
    const QMap<QString, QString> record = snapshot.data();
    const QString companyId = record.value(QStringLiteral("company_id"));
    const QString userId = record.value(QStringLiteral("user_id"));
    if (companyId.isEmpty() || userId.isEmpty()) {
        qWarning() << "CRosterModelPrivate: not all data available from snapshot";
        return;
    }
    if (RosterNode *node = findNode(companyId, userId)) {
        updateItem(record, node);
        return;
    }
    ZirkoEventManager::instance()->sendEvent(new UserApiDataEvent(record));
    if (userId == CUserData::userId() && companyId == CUserData::currentCompany().id())
        requestOwnPictures(record, false);
    else
        qWarning() << Z_FUNC << ": can't find item for " << companyId << " : " << userId;
}

void CRosterModelPrivate::_q_handleTeamRoom(const CRosterTeamRoom &room)
{
    for (const CRosterSnapshot &record : room.snapshots()) {
        const QString companyId = record.value(QStringLiteral("company_id"));
        const QString userId = record.value(QStringLiteral("user_id"));
        if (companyId.isEmpty() || userId.isEmpty()) {
            qWarning() << "CRosterModelPrivate: not all data available from snapshot";
            continue;
        }
        if (RosterNode *node = findNode(companyId, userId)) {
            if (!record.isEmpty())
                updateItem(record, node);
        } else if (userId == CUserData::userId()) {
            requestOwnPictures(record, true);
            ZirkoEventManager::instance()->sendEvent(new UserApiDataEvent(record));
        } else {
            qWarning() << Z_FUNC << ": can't find item for " << companyId << " : " << userId;
        }
    }
}

void CRosterModelPrivate::_q_handleApiLoaded()
{
    Q_Q(CRosterModel);
    if (mspBackoffTimer)
        mspBackoffTimer->reset();
    emit q->apiLoaded();
}

void CRosterModelPrivate::_q_handleImage(const QImage &image, const QString &id)
{
    if (image.isNull())
        return;
    const QString own = CUserData::userId();
    if (id == own + QStringLiteral("_avatar")) {
        CZirkoService::savePortrait(image, own);
        ZirkoEventManager::instance()->sendEvent(
            new UserInformationEvent(QString(), QString(), QString(), image, QImage()));
        return;
    }
    const QString prefix = own + QLatin1Char('_');
    const QString suffix = QStringLiteral("_activity");
    if (id.startsWith(prefix) && id.endsWith(suffix)) {
        QString companyId = id;
        companyId.remove(prefix).remove(suffix);
        ZirkoEventManager::instance()->sendEvent(
            new UserInformationEvent(QString(), QString(), companyId, QImage(), image));
    }
}

void CRosterModelPrivate::_q_handleApiLoadTimeoutExpired()
{
    Q_Q(CRosterModel);
    if (mspClient && mspClient->isConnected()) {
        q->loadApi();
        return;
    }
    if (mspApiLoader)
        mspApiLoader->deleteLater();
    emit q->networkTimeoutExpired();
}

void CRosterModelPrivate::_q_handleApiLoadNetworkError(const CNetworkError &error)
{
    Q_Q(CRosterModel);
    qDebug() << Z_FUNC << ":" << error;
    if (mspClient && mspClient->isConnected()) {
        if (!mspBackoffTimer) {
            mspBackoffTimer = new CExponentialBackoffTimer(QStringLiteral("apiLoader"), q);
            if (mRetryBase > 0)
                mspBackoffTimer->setBaseDelay(mRetryBase);
            QObject::connect(mspBackoffTimer, SIGNAL(timeout()), q, SLOT(_q_handle_mbtimer_timeout()));
        }
        mspBackoffTimer->start();
        return;
    }
    if (mspApiLoader)
        mspApiLoader->deleteLater();
}

void CRosterModelPrivate::_q_handleClientDisconnected()
{
    Q_Q(CRosterModel);
    emit q->xmppClientConnected(false);
}

void CRosterModelPrivate::_q_handle_mbtimer_timeout()
{
    Q_Q(CRosterModel);
    q->loadApi();
}

void CRosterModelPrivate::_q_sendEventWithUserName(const QString &firstName, const QString &lastName)
{
    ZirkoEventManager::instance()->sendEvent(new UserInformationEvent(firstName, lastName, QString(), QImage(), QImage()));
}

void CRosterModelPrivate::_q_handleItemImage(ModelItem *item)
{
    Q_Q(CRosterModel);
    // A stored picture shows at once.
    for (RosterNode *node : userNodes()) {
        if (node->item() == item) {
            const QModelIndex index = indexOf(node);
            emit q->dataChanged(index, index);
            return;
        }
    }
}

// -------------------------------------------------------------- CRosterModel

CRosterModel::CRosterModel(QObject *parent)
    : QAbstractItemModel(parent)
    , d_ptr(new CRosterModelPrivate(this))
{
}

CRosterModel::~CRosterModel() = default;

void CRosterModel::setXmppClient(CXmppClient *client)
{
    Q_D(CRosterModel);
    if (client == d->mspClient) {
        qDebug() << Z_FUNC << ": at [1] warning: the same client, return";
        return;
    }
    d->disconnectXmppClient();
    d->mspClient = client;
    d->connectXmppClient();
}

void CRosterModel::setCredentials(const QString &user, const QString &password)
{
    Q_D(CRosterModel);
    d->mUser = user;
    d->mPassword = password;
}

CDroppedStanzas *CRosterModel::droppedStanzas() const
{
    Q_D(const CRosterModel);
    return d->mpDropped;
}

void CRosterModel::setRetryBase(int ms)
{
    Q_D(CRosterModel);
    d->mRetryBase = ms;
}

void CRosterModel::clear()
{
    Q_D(CRosterModel);
    beginResetModel();
    d->mRoot->clearChildren();
    d->mNodesByJid.clear();
    endResetModel();
}

void CRosterModel::loadApi()
{
    Q_D(CRosterModel);
    if (!d->mspClient)
        return;
    if (!d->mspApiLoader) {
        auto *loader = new CApiDataLoader(this);
        connect(loader, SIGNAL(teamRoomIsLoaded(CRosterTeamRoom)), this, SLOT(_q_handleTeamRoom(CRosterTeamRoom)));
        connect(loader, &CApiDataLoader::progress, this, &CRosterModel::downloadProgress);
        connect(loader, &CApiDataLoader::zirkoError, this, &CRosterModel::zirkoError);
        connect(loader, SIGNAL(networkError(CNetworkError)), this, SLOT(_q_handleApiLoadNetworkError(CNetworkError)));
        connect(loader, SIGNAL(timeoutExpired()), this, SLOT(_q_handleApiLoadTimeoutExpired()));
        connect(loader, &CApiDataLoader::finished, loader, &QObject::deleteLater);
        connect(loader, SIGNAL(finished()), this, SLOT(_q_handleApiLoaded()));
        connect(loader, SIGNAL(dataAboutCurrentUser(QString, QString)), this,
                SLOT(_q_sendEventWithUserName(QString, QString)));
        d->mspApiLoader = loader;
    }
    d->mspApiLoader->loadApi(d->mUser, d->mPassword);
}

void CRosterModel::readSettings()
{
    Q_D(CRosterModel);
    if (d->mspImageLoader)
        d->mspImageLoader->readSettings();
}

QModelIndex CRosterModel::indexOfJid(const QString &bareJid) const
{
    Q_D(const CRosterModel);
    // A bare address is the start of the address it is taken from: only
    // those are read as addresses (this runs for every message and presence).
    for (RosterNode *node : d->userNodes()) {
        const QString &jid = node->item()->jid();
        if (jid.startsWith(bareJid) && CXmppJid(jid).bare() == bareJid)
            return d->indexOf(node);
    }
    return QModelIndex();
}

QModelIndex CRosterModel::indexOfUserId(const QString &userId) const
{
    return indexOfJid(CUserData::jidFromUserId(userId));
}

QModelIndex CRosterModel::index(int row, int column, const QModelIndex &parent) const
{
    Q_D(const CRosterModel);
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    RosterNode *parentNode = d->nodeOf(parent);
    if (!parentNode) {
        qWarning() << "CRosterModel: parent node is null";
        return QModelIndex();
    }
    RosterNode *child = parentNode->child(row);
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex CRosterModel::parent(const QModelIndex &index) const
{
    Q_D(const CRosterModel);
    if (!index.isValid())
        return QModelIndex();
    RosterNode *node = d->nodeOf(index);
    if (!node || !node->parent() || node->parent() == d->mRoot)
        return QModelIndex();
    return d->indexOf(node->parent());
}

int CRosterModel::rowCount(const QModelIndex &parent) const
{
    Q_D(const CRosterModel);
    if (parent.column() > 0)
        return 0;
    RosterNode *node = d->nodeOf(parent);
    return node ? node->childCount() : 0;
}

int CRosterModel::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent);
    return 1;
}

QVariant CRosterModel::data(const QModelIndex &index, int role) const
{
    Q_D(const CRosterModel);
    if (!index.isValid())
        return QVariant();
    RosterNode *node = d->nodeOf(index);
    if (!node) {
        qWarning() << "CRosterModel: can't get internal data from model index";
        return QVariant();
    }
    if (!node->item()) {
        qWarning() << "CRosterModel: internal data for index " << index << "is null";
        return QVariant();
    }
    return node->item()->data(role);
}

bool CRosterModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    Q_D(CRosterModel);
    RosterNode *node = index.isValid() ? d->nodeOf(index) : nullptr;
    if (node && node->item()) {
        if (role == CollapsedRole)
            node->item()->setCollapsed(value.toInt());
        else if (role == NotificationRole)
            node->item()->setNotification(value.toBool());
    }
    return QAbstractItemModel::setData(index, value, role);
}

Qt::ItemFlags CRosterModel::flags(const QModelIndex &index) const
{
    return QAbstractItemModel::flags(index);
}

#include "moc_crostermodel.cpp"
