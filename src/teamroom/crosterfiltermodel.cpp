#include "crosterfiltermodel.h"

#include "core/trace.h"
#include "core/zirko.h"
#include "teamroom/crostermodel.h"

class CRosterFilterModelPrivate
{
    Q_DECLARE_PUBLIC(CRosterFilterModel)
public:
    explicit CRosterFilterModelPrivate(CRosterFilterModel *q) : q_ptr(q) {}

    // The text the filter matches as a plain substring, empty when there is
    // none: the proxy's fixed string, else the text as typed.
    QString pattern() const
    {
        Q_Q(const CRosterFilterModel);
        const QRegExp filter = q->filterRegExp();
        if (filter.isEmpty())
            return QString();
        if (filter.patternSyntax() == QRegExp::FixedString)
            return filter.pattern();
        return searchText.isEmpty() ? filter.pattern() : searchText;
    }

    void _q_handleInvalidateSorting();
    void _q_sortNow();

    CRosterFilterModel *q_ptr;
    bool showOfflineUsers = false;
    CRosterFilterModel::SortBy sortKey = CRosterFilterModel::Status;
    QString searchText;
    bool sortPending = false;
    // Dynamic sorting is off for the rest of a pass with a re-sort pending.
    bool resumeDynamicSort = false;
};

void CRosterFilterModelPrivate::_q_handleInvalidateSorting()
{
    Q_Q(CRosterFilterModel);
    // One re-sort for all the changes of one event-loop pass. Until then
    // changed rows keep their places: with dynamic sorting on, the proxy
    // would move every changed row on its own.
    if (sortPending)
        return;
    sortPending = true;
    if (q->dynamicSortFilter()) {
        resumeDynamicSort = true;
        q->setDynamicSortFilter(false);
    }
    QMetaObject::invokeMethod(q, "_q_sortNow", Qt::QueuedConnection);
}

void CRosterFilterModelPrivate::_q_sortNow()
{
    Q_Q(CRosterFilterModel);
    sortPending = false;
    // While a search text is set, a changed status re-sorts but does not
    // re-filter.
    if (pattern().isEmpty())
        q->invalidateFilter();
    const bool dynamic = resumeDynamicSort || q->dynamicSortFilter();
    resumeDynamicSort = false;
    // With dynamic sorting on, sort() on the current column and order
    // returns at once; switching it on sorts anew.
    if (dynamic && q->sortColumn() == 0 && q->sortOrder() == Qt::AscendingOrder) {
        q->setDynamicSortFilter(true);
    } else {
        q->sort(0, Qt::AscendingOrder);
        if (dynamic)
            q->setDynamicSortFilter(true);
    }
}

CRosterFilterModel::CRosterFilterModel(QObject *parent)
    : QSortFilterProxyModel(parent)
    , d_ptr(new CRosterFilterModelPrivate(this))
{
}

CRosterFilterModel::~CRosterFilterModel() = default;

void CRosterFilterModel::setSourceModel(QAbstractItemModel *model)
{
    if (!model)
        return;
    if (QAbstractItemModel *previous = sourceModel())
        disconnect(previous, SIGNAL(invalidateSorting()), this, SLOT(_q_handleInvalidateSorting()));
    QSortFilterProxyModel::setSourceModel(model);
    if (model->metaObject()->indexOfSignal("invalidateSorting()") >= 0)
        connect(model, SIGNAL(invalidateSorting()), this, SLOT(_q_handleInvalidateSorting()));
}

bool CRosterFilterModel::showOfflineUsers() const
{
    Q_D(const CRosterFilterModel);
    return d->showOfflineUsers;
}

CRosterFilterModel::SortBy CRosterFilterModel::sortKey() const
{
    Q_D(const CRosterFilterModel);
    return d->sortKey;
}

QString CRosterFilterModel::searchText() const
{
    Q_D(const CRosterFilterModel);
    return d->searchText;
}

void CRosterFilterModel::setShowOfflineUsers(bool show)
{
    Q_D(CRosterFilterModel);
    d->showOfflineUsers = show;
    invalidateFilter();
}

void CRosterFilterModel::sortBy(CRosterFilterModel::SortBy key)
{
    Q_D(CRosterFilterModel);
    qDebug() << Z_FUNC << ": sortBy == " << key;
    if (key == d->sortKey)
        return;
    d->sortKey = key;
    invalidate();
}

void CRosterFilterModel::setFilterFixedString(const QString &text)
{
    Q_D(CRosterFilterModel);
    d->searchText = text;
    QSortFilterProxyModel::setFilterFixedString(text);
}

bool CRosterFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    Q_D(const CRosterFilterModel);
    const QModelIndex index = sourceModel()->index(sourceRow, filterKeyColumn(), sourceParent);
    const bool userRow = index.data(CRosterModel::TypeRole).toInt() == 0;
    if (!d->showOfflineUsers) {
        if (!userRow)
            return true;
        if (index.data(CRosterModel::StatusRole).toInt() == Zirko::Offline
            && index.data(CRosterModel::WorkModeRole).toInt() == 0)
            return false;
    }
    const QString pattern = d->pattern();
    if (userRow && !pattern.isEmpty()) {
        return index.data(Qt::DisplayRole).toString().contains(pattern, Qt::CaseInsensitive)
            || index.data(CRosterModel::UserIdRole).toString().contains(pattern, Qt::CaseInsensitive);
    }
    return true;
}

namespace {
// The display name's words, split at every single blank.
QString nameWord(const QModelIndex &index, int word)
{
    const QString name = index.data(Qt::DisplayRole).toString();
    if (word == 0) {
        const int blank = name.indexOf(QLatin1Char(' '));
        return blank < 0 ? name : name.left(blank);
    }
    const QStringList parts = name.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    return parts.size() > 1 ? parts.at(1) : QString();
}

bool before(const QString &left, const QString &right)
{
    return QString::localeAwareCompare(left, right) < 0;
}
} // namespace

bool CRosterFilterModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    Q_D(const CRosterFilterModel);
    const bool users = left.data(CRosterModel::TypeRole).toInt() == 0 && right.data(CRosterModel::TypeRole).toInt() == 0;
    if (!users)
        return before(left.data(Qt::DisplayRole).toString(), right.data(Qt::DisplayRole).toString());
    switch (d->sortKey) {
    case UserName:
        return before(left.data(CRosterModel::UserIdRole).toString(), right.data(CRosterModel::UserIdRole).toString());
    case Status: {
        const bool leftOn = left.data(CRosterModel::StatusRole).toInt() != Zirko::Offline;
        const bool rightOn = right.data(CRosterModel::StatusRole).toInt() != Zirko::Offline;
        if (leftOn != rightOn)
            return leftOn;
        return before(left.data(Qt::DisplayRole).toString(), right.data(Qt::DisplayRole).toString());
    }
    case LastName:
        return before(nameWord(left, 1), nameWord(right, 1));
    case FirstName:
    default:
        return before(nameWord(left, 0), nameWord(right, 0));
    }
}

QDebug operator<<(QDebug debug, CRosterFilterModel::SortBy key)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace();
    switch (key) {
    case CRosterFilterModel::LastName:
        return debug << "CRosterFilterModel::LastName";
    case CRosterFilterModel::UserName:
        return debug << "CRosterFilterModel::UserName";
    case CRosterFilterModel::Status:
        return debug << "CRosterFilterModel::Status";
    default:
        return debug << "CRosterFilterModel::FirstName";
    }
}

#include "moc_crosterfiltermodel.cpp"
