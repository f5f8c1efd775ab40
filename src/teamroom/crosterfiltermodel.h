#ifndef CROSTERFILTERMODEL_H
#define CROSTERFILTERMODEL_H

#include <QScopedPointer>
#include <QSortFilterProxyModel>

class CRosterFilterModelPrivate;

// Between the roster model and the roster view: hides members who are
// offline and not working unless asked to show them, keeps the members
// that match the search text (name or user id, as a plain substring), and
// orders each team's members by first name, last name, user id or status.
// Team rows are always shown and sorted by name.
//
// The roster's invalidateSorting() is coalesced: a burst of presences gives
// one re-sort when control returns to the event loop.
class CRosterFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    // Any int may come in (the view stores the key as a setting, -1 unset).
    enum SortBy : int { FirstName = 0, LastName = 1, UserName = 2, Status = 3 };
    Q_ENUM(SortBy)

    explicit CRosterFilterModel(QObject *parent = nullptr);
    ~CRosterFilterModel() override;

    // With a model, also follows its invalidateSorting(); a null model is
    // ignored.
    void setSourceModel(QAbstractItemModel *model) override;

    bool showOfflineUsers() const;
    SortBy sortKey() const;
    // The text last given to setFilterFixedString, as typed.
    QString searchText() const;

public slots:
    void setShowOfflineUsers(bool show);
    void sortBy(CRosterFilterModel::SortBy key);
    // Keeps the typed text: the pattern the proxy gives back is escaped.
    void setFilterFixedString(const QString &text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    QScopedPointer<CRosterFilterModelPrivate> d_ptr;
    Q_DECLARE_PRIVATE(CRosterFilterModel)
    Q_DISABLE_COPY(CRosterFilterModel)

    Q_PRIVATE_SLOT(d_func(), void _q_handleInvalidateSorting())
    Q_PRIVATE_SLOT(d_func(), void _q_sortNow())
};

QDebug operator<<(QDebug debug, CRosterFilterModel::SortBy key);

#endif // CROSTERFILTERMODEL_H
