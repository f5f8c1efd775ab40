#include "rosterfixture.h"

#include "core/czirko.h"
#include "core/imagehelpers.h"
#include "teamroom/crostermodel.h"

RosterFixture::RosterFixture(QObject *parent)
    : QStandardItemModel(parent)
{
}

QStandardItem *RosterFixture::addTeam(const QString &groupName)
{
    auto *team = new QStandardItem(groupName);
    team->setData(1, CRosterModel::TypeRole);
    const int open = groupName.lastIndexOf('(');
    team->setData(groupName.mid(open + 1).chopped(1), CRosterModel::TeamIdRole);
    appendRow(team);
    return team;
}

QStandardItem *RosterFixture::addMember(QStandardItem *team, const QString &name, const QString &userId, int status,
                                        int workMode)
{
    auto *item = new QStandardItem(name);
    item->setData(0, CRosterModel::TypeRole);
    item->setData(userId, CRosterModel::UserIdRole);
    item->setData(userId + QStringLiteral("@localhost"), CRosterModel::JidRole);
    item->setData(status, CRosterModel::StatusRole);
    item->setData(workMode, CRosterModel::WorkModeRole);
    item->setData(0, CRosterModel::CollapsedRole);
    item->setData(false, CRosterModel::NotificationRole);
    item->setData(team->text(), CRosterModel::GroupNameRole);
    item->setData(team->data(CRosterModel::TeamIdRole), CRosterModel::TeamIdRole);
    item->setData(CZirko::memoText(QString()), CRosterModel::MemoRole);
    item->setData(resourceImage(QStringLiteral("default_avatar.png")), CRosterModel::AvatarRole);
    item->setData(resourceImage(QStringLiteral("default_activity.png")), CRosterModel::ActivityImageRole);
    item->setData(statusImage(status, workMode), CRosterModel::StatusIconRole);
    item->setData(QImage(), CRosterModel::ScreenImageRole);
    item->setData(QImage(), CRosterModel::CameraImageRole);
    team->appendRow(item);
    return item;
}

QModelIndex RosterFixture::member(const QString &userId) const
{
    const QModelIndexList found
        = match(index(0, 0), CRosterModel::UserIdRole, userId, 1, Qt::MatchExactly | Qt::MatchRecursive);
    return found.value(0);
}

void RosterFixture::setQuietly(const QString &userId, int role, const QVariant &value)
{
    const QSignalBlocker blocker(this);
    setData(member(userId), value, role);
}
