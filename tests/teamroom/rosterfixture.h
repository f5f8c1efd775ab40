#ifndef ROSTERFIXTURE_H
#define ROSTERFIXTURE_H

#include <QStandardItemModel>

// A small roster with the roster model's roles, for the filter, delegate and
// notification tests that need no chat server. Like the roster model it
// announces that the members' order may have changed.
class RosterFixture : public QStandardItemModel
{
    Q_OBJECT
public:
    explicit RosterFixture(QObject *parent = nullptr);

    // A team row named after the roster group ("Design team (acme)").
    QStandardItem *addTeam(const QString &groupName);
    // A member row under team, with the defaults of a fresh roster item.
    QStandardItem *addMember(QStandardItem *team, const QString &name, const QString &userId, int status = 0,
                             int workMode = 0);
    // The first member row with that user id.
    QModelIndex member(const QString &userId) const;
    // Changes a role without any change signal, as a roster item does
    // before the model tells of it.
    void setQuietly(const QString &userId, int role, const QVariant &value);

signals:
    void invalidateSorting();
};

#endif // ROSTERFIXTURE_H
