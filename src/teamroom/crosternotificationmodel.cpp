#include "crosternotificationmodel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "account/cuserdata.h"
#include "core/czirko.h"
#include "core/trace.h"
#include "core/zirko.h"
#include "teamroom/crostermodel.h"

QString notificationsFilePath()
{
    const QString userId = CZirko::idForFileName(CUserData::userId(), "user id");
    if (userId.isEmpty())
        return QString();
    return CZirko::location(CZirko::ServiceLocation) + QDir::separator() + userId
        + QStringLiteral(".notifications_data");
}

bool notificationsFileExists()
{
    const QString path = notificationsFilePath();
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QList<CRosterNotificationPair> readNotificationRecords(QIODevice *device, bool *complete)
{
    QList<CRosterNotificationPair> records;
    bool whole = true;
    while (!device->atEnd()) {
        QDataStream in(device);
        in.setVersion(CZirko::dataStreamVersion());
        CRosterNotificationPair record;
        in >> record;
        if (in.status() != QDataStream::Ok) {
            qWarning() << Z_FUNC << ": record" << records.size() + 1
                       << (in.status() == QDataStream::ReadPastEnd ? "is cut short" : "is corrupt")
                       << "and is dropped with the rest of the file";
            whole = false;
            break;
        }
        records << record;
    }
    if (complete)
        *complete = whole;
    return records;
}

CRosterNotificationModel::CRosterNotificationModel(QObject *parent)
    : QObject(parent)
{
}

CRosterNotificationModel::~CRosterNotificationModel()
{
    // Only what changed since the last read or write: after clear() at
    // sign-out the file keeps its rules.
    if (mDirty)
        saveNotifications();
}

CRosterNotification CRosterNotificationModel::notification(const QString &userId) const
{
    return mNotifications.value(userId);
}

QStringList CRosterNotificationModel::userIds() const
{
    QStringList ids = mNotifications.keys();
    ids.sort();
    return ids;
}

CRosterNotificationModel::State CRosterNotificationModel::stateOf(const QModelIndex &index)
{
    return State(index.data(CRosterModel::StatusRole).toInt(), index.data(CRosterModel::WorkModeRole).toInt());
}

void CRosterNotificationModel::addNotification(const QModelIndex &index, const CRosterNotification &rule)
{
    if (!index.isValid())
        return;
    const QString userId = index.data(CRosterModel::UserIdRole).toString();
    if (userId.isEmpty())
        return;
    qDebug() << Z_FUNC << ": uid ==" << userId << rule;
    mNotifications.insert(userId, rule);
    mCachedStates.insert(userId, stateOf(index));
    mDirty = true;
    saveNotifications();
}

bool CRosterNotificationModel::removeNotification(const QModelIndex &index)
{
    const QString userId = index.data(CRosterModel::UserIdRole).toString();
    if (userId.isEmpty())
        return false;
    const bool removed = mNotifications.remove(userId) > 0;
    mCachedStates.remove(userId);
    emit notificationRemoved(index);
    if (removed) {
        // Saved at once, also when no rule is left: otherwise the rule
        // would come back with the next read.
        mDirty = true;
        saveNotifications();
    }
    return removed;
}

void CRosterNotificationModel::processNotifications(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                                    QAbstractItemModel *model)
{
    if (topLeft == bottomRight) {
        processNotifications(topLeft);
        return;
    }
    if (!model) {
        qDebug() << Z_FUNC << ": model is null";
        return;
    }
    const QModelIndex parent = topLeft.parent();
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (!index.isValid()) {
            qDebug() << Z_FUNC << ": index of row" << row << "is invalid";
            continue;
        }
        processNotifications(index);
    }
}

void CRosterNotificationModel::processNotifications(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const QString userId = index.data(CRosterModel::UserIdRole).toString();
    if (userId.isEmpty()) {
        qDebug() << Z_FUNC << ": uid is empty";
        return;
    }
    const CRosterNotification rule = mNotifications.value(userId);
    if (rule.isNull()) {
        qDebug() << Z_FUNC << ": notification is null";
        return;
    }
    const State previous = mCachedStates.value(userId, State(Zirko::Offline, 0));
    const State current = stateOf(index);
    bool fired = false;
    auto fire = [&](UserState state) {
        processActions(index, rule.actions, state);
        fired = true;
    };
    if ((rule.events & CRosterNotification::SignsOn) && previous.first == Zirko::Offline
        && current.first != Zirko::Offline)
        fire(Available);
    if ((rule.events & CRosterNotification::ReturnsFromBusy) && previous.first == Zirko::Busy
        && current.first == Zirko::Available)
        fire(ReturnsFromBusy);
    if ((rule.events & CRosterNotification::ReturnsFromAway) && previous.first == Zirko::Away
        && current.first == Zirko::Available)
        fire(ReturnsFromAway);
    if ((rule.events & CRosterNotification::StartsLoggingTime) && previous.second == 0 && current.second == 1)
        fire(Working);

    // A "Notify only once" rule is used up by an evaluation that fired, not
    // by any change of its member's row.
    if (!rule.permanent && fired)
        removeNotification(index);
    else
        mCachedStates.insert(userId, current);
}

void CRosterNotificationModel::processActions(const QModelIndex &index,
                                              CRosterNotification::UserEventActions actions, UserState state)
{
    if (actions & CRosterNotification::PopupMessage) {
        switch (state) {
        case ReturnsFromBusy:
            emit userHasReturnsFromBusy(index);
            break;
        case ReturnsFromAway:
            emit userHasReturnsFromAway(index);
            break;
        case Available:
            emit userIsAvailable(index);
            break;
        default:
            emit userIsWorking(index);
            break;
        }
    } else if (actions & CRosterNotification::OpenChat) {
        emit startConversationRequest(index);
    }
    if (actions & CRosterNotification::PlaySound)
        emit playSoundRequest();
}

void CRosterNotificationModel::clear()
{
    mNotifications.clear();
    mCachedStates.clear();
    mDirty = false;
}

void CRosterNotificationModel::clearCache()
{
    mCachedStates.clear();
}

void CRosterNotificationModel::loadNotifications()
{
    readNotifications();
}

bool CRosterNotificationModel::saveNotifications()
{
    const QString path = notificationsFilePath();
    if (path.isEmpty())
        return false;
    // A crash mid-save leaves the earlier file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qDebug() << Z_FUNC << ": can't open file " << path << file.errorString();
        return false;
    }
    // Sorted by id, so that the same rules always give the same bytes.
    for (const QString &userId : userIds()) {
        QDataStream out(&file);
        out.setVersion(CZirko::dataStreamVersion());
        out << CRosterNotificationPair(userId, mNotifications.value(userId));
        if (out.status() != QDataStream::Ok)
            qDebug() << Z_FUNC << ": can't write item: " << file.errorString();
    }
    if (!file.commit()) {
        qDebug() << Z_FUNC << ": can't write file " << path << file.errorString();
        return false;
    }
    mDirty = false;
    return true;
}

void CRosterNotificationModel::readNotifications()
{
    mNotifications.clear();
    mCachedStates.clear();
    mDirty = false;
    const QString path = notificationsFilePath();
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        qDebug() << Z_FUNC << ": can't open file " << path << file.errorString();
        return;
    }
    for (const CRosterNotificationPair &record : readNotificationRecords(&file))
        mNotifications.insert(record.first, record.second);
    qDebug() << Z_FUNC << ": notifications size =" << mNotifications.size();
}
