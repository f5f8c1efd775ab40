// The roster with 2,000 members in 20 teams (2,400 rows) through the roster
// model, its filter and delegate in a tree view, against a QStandardItemModel
// with a QSortFilterProxyModel and the default delegate over the same rows:
// the roster result to the tree, one presence from every member with the
// re-sort, and one keystroke of the search text.
#include <QApplication>
#include <QElapsedTimer>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTreeView>
#include <cstdio>

#include "core/zirko.h"
#include "support/benchutil.h"
#include "teamroom/crosterdelegate.h"
#include "teamroom/crosterfiltermodel.h"
#include "teamroom/crostermodel.h"
#include "xmpp/cxmpppresence.h"
#include "xmpp/cxmpprosteriq.h"

namespace {
const int Members = 2000;
const int Teams = 20;
const int TwoTeams = 400; // members who are also in the next team
const int OnlineRole = Qt::UserRole + 100;

QString memberName(int i)
{
    static const char *const first[] = {"John", "Ann", "Maria", "Oleg", "Pia", "Tom", "Lena", "Jo", "Ivan", "Sara",
                                        "Ben", "Cher", "Nina", "Paul", "Iris", "Max", "Eva", "Raj", "Li", "Omar"};
    static const char *const last[] = {"Smith", "Lee", "Jones", "Kovalenko", "Garcia", "Brown", "Novak", "Berg",
                                       "Rossi", "Kim", "Silva", "Weber", "Dubois", "Sato", "Khan", "Olsen", "Popov"};
    return QStringLiteral("%1 %2 %3").arg(first[i % 20], last[(i / 20) % 17]).arg(i);
}

QString jid(int i)
{
    return QStringLiteral("user%1@chat.example.com").arg(i, 4, 10, QLatin1Char('0'));
}

QString group(int team)
{
    return QStringLiteral("Team %1 (t%1)").arg(team, 2, 10, QLatin1Char('0'));
}

QStringList groupsOf(int i)
{
    QStringList groups{group(i % Teams)};
    if (i < TwoTeams)
        groups << group((i + 1) % Teams);
    return groups;
}

CXmppRosterIq roster()
{
    CXmppRosterIq iq;
    for (int i = 0; i < Members; ++i) {
        CXmppRosterItem item;
        item.setJid(jid(i));
        item.setName(memberName(i));
        item.setGroups(groupsOf(i));
        iq.addItem(item);
    }
    return iq;
}

// Most members come on, a few go away or stay busy; every tenth stays off.
CXmppPresence::Type presenceOf(int i)
{
    switch (i % 10) {
    case 0:
        return CXmppPresence::Offline;
    case 1:
    case 2:
        return CXmppPresence::Away;
    case 3:
        return CXmppPresence::Bussy;
    default:
        return CXmppPresence::Available;
    }
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

double ms(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// The second letter of a search: "j" is set, then "jo" is timed.
template <typename Proxy>
double keystroke(Proxy &proxy)
{
    proxy.setFilterFixedString(QStringLiteral("j"));
    settle();
    QElapsedTimer timer;
    timer.start();
    proxy.setFilterFixedString(QStringLiteral("jo"));
    settle();
    return ms(timer);
}

void show(QTreeView &view, QAbstractItemModel *model)
{
    view.setHeaderHidden(true);
    view.setModel(model);
    view.resize(360, 700);
    view.show();
    settle();
}

struct Figures
{
    double load = 0, presences = 0, keystroke = 0;
};

Figures runRoster(const CXmppRosterIq &iq, const QList<CXmppPresence> &presences)
{
    Figures f;
    CRosterModel model;
    CRosterFilterModel proxy;
    proxy.setSourceModel(&model);
    proxy.setDynamicSortFilter(true);
    // Every row shown, as in the reference: each presence moves a visible row.
    proxy.setShowOfflineUsers(true);
    proxy.sort(0);
    QTreeView view;
    view.setItemDelegate(new CRosterDelegate(&view));
    show(view, &proxy);

    QElapsedTimer timer;
    timer.start();
    QMetaObject::invokeMethod(&model, "_q_handleRosterIq", Q_ARG(CXmppRosterIq, iq));
    view.expandAll();
    settle();
    f.load = ms(timer);

    timer.start();
    for (const CXmppPresence &presence : presences)
        QMetaObject::invokeMethod(&model, "_q_handlePresence", Q_ARG(CXmppPresence, presence));
    settle();
    f.presences = ms(timer);

    f.keystroke = keystroke(proxy);
    return f;
}

Figures runReference(const CXmppRosterIq &iq)
{
    Figures f;
    QStandardItemModel model;
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setDynamicSortFilter(true);
    proxy.setSortLocaleAware(true);
    proxy.setSortRole(OnlineRole);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    proxy.setRecursiveFilteringEnabled(true);
    proxy.sort(0);
    QTreeView view;
    show(view, &proxy);

    QElapsedTimer timer;
    timer.start();
    QHash<QString, QStandardItem *> teams;
    QHash<QString, QList<QStandardItem *>> byJid;
    for (const CXmppRosterItem &entry : iq.items()) {
        for (const QString &name : entry.groups()) {
            QStandardItem *team = teams.value(name);
            if (!team) {
                team = new QStandardItem(name);
                team->setData(QStringLiteral("0") + name, OnlineRole);
                teams.insert(name, team);
                model.appendRow(team);
            }
            auto *item = new QStandardItem(entry.name());
            item->setData(QStringLiteral("1") + entry.name(), OnlineRole);
            team->appendRow(item);
            byJid[entry.jid()] << item;
        }
    }
    view.expandAll();
    settle();
    f.load = ms(timer);

    // The same coalescing done plainly: dynamic sorting off for the burst,
    // then on again for one re-sort.
    timer.start();
    proxy.setDynamicSortFilter(false);
    for (int i = 0; i < Members; ++i) {
        for (QStandardItem *item : byJid.value(jid(i)))
            item->setData(QLatin1String(presenceOf(i) == CXmppPresence::Offline ? "1" : "0") + item->text(), OnlineRole);
    }
    proxy.setDynamicSortFilter(true);
    settle();
    f.presences = ms(timer);

    f.keystroke = keystroke(proxy);
    return f;
}

void dropDebug(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg)
        fprintf(stderr, "%s\n", qPrintable(message));
}

void report(const char *label, const QVector<double> &ours, const QVector<double> &reference, double budget)
{
    const double o = Bench::median(ours), r = Bench::median(reference);
    printf("%-30s roster %8.2f ms (budget %5.0f)   QStandardItemModel+QSortFilterProxyModel %8.2f ms   "
           "ratio %.2fx (<= 1.50)\n",
           label, o, budget, r, o / r);
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    qInstallMessageHandler(dropDebug);
    const int runs = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 5;
    const CXmppRosterIq iq = roster();
    QList<CXmppPresence> presences;
    for (int i = 0; i < Members; ++i) {
        CXmppPresence presence(presenceOf(i));
        presence.setFrom(CXmppJid(jid(i) + QStringLiteral("/TeamRoomClientOn") + QString::number(i % 7)));
        presences << presence;
    }
    QVector<double> load, loadRef, pres, presRef, key, keyRef;
    for (int run = 0; run < runs; ++run) {
        const Figures o = runRoster(iq, presences);
        const Figures r = runReference(iq);
        load << o.load;
        loadRef << r.load;
        pres << o.presences;
        presRef << r.presences;
        key << o.keystroke;
        keyRef << r.keystroke;
    }
    printf("2,000 members in %d teams (%d rows), median of %d runs\n", Teams, Members + TwoTeams, runs);
    report("roster result to tree", load, loadRef, 300);
    report("presence from every member", pres, presRef, 300);
    report("one search keystroke", key, keyRef, 16);
    return 0;
}
