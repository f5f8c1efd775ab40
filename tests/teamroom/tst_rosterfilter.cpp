#include <QtTest>

#include "core/zirko.h"
#include "rosterfixture.h"
#include "shared/csearchlineedit.h"
#include "support/tracecapture.h"
#include "teamroom/crosterfiltermodel.h"
#include "teamroom/crostermodel.h"
#include "xmpp/cxmpppresence.h"
#include "xmpp/cxmpprosteriq.h"

// The roster's filter and sort: offline members, the search text, the four
// orders, and the re-sort that follows the roster's invalidateSorting().
namespace {
struct Member
{
    QString name;
    QString userId;
    int status;
    int workMode;
};
typedef QList<Member> Members;

// One team "Design team (acme)" with the members.
void fill(RosterFixture &roster, const Members &members)
{
    QStandardItem *team = roster.addTeam(QStringLiteral("Design team (acme)"));
    for (const Member &m : members)
        roster.addMember(team, m.name, m.userId, m.status, m.workMode);
}

// The member names of a team row of the proxy, in proxy order.
QStringList names(const QAbstractItemModel &model, int team = 0)
{
    QStringList shown;
    const QModelIndex parent = model.index(team, 0);
    for (int row = 0; row < model.rowCount(parent); ++row)
        shown << model.index(row, 0, parent).data().toString();
    return shown;
}

QStringList teams(const QAbstractItemModel &model)
{
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown << model.index(row, 0).data().toString();
    return shown;
}
} // namespace

Q_DECLARE_METATYPE(Members)

class RosterFilterTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaType<QList<QPersistentModelIndex>>();
        qRegisterMetaType<QAbstractItemModel::LayoutChangeHint>();
    }

    void filter_data()
    {
        QTest::addColumn<bool>("showOffline");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("shown");
        const QStringList all{"Ann Lee", "Bea Ray", "John Smith", "Pia a.b", "Tom axb"};
        QTest::newRow("offline hidden, working offline kept") << false << "" << QStringList{"Bea Ray", "John Smith", "Pia a.b", "Tom axb"};
        QTest::newRow("offline shown") << true << "" << all;
        QTest::newRow("name or user id") << true << "jo" << QStringList{"Bea Ray", "John Smith"};
        QTest::newRow("without regard to case") << true << "JO" << QStringList{"Bea Ray", "John Smith"};
        QTest::newRow("literal, not an expression") << true << "a.b" << QStringList{"Pia a.b"};
        QTest::newRow("offline hidden before the search") << false << "lee" << QStringList{};
        QTest::newRow("no match") << true << "zz" << QStringList{};
    }

    void filter()
    {
        QFETCH(bool, showOffline);
        QFETCH(QString, search);
        QFETCH(QStringList, shown);
        RosterFixture roster;
        fill(roster, {{"John Smith", "jsmith", Zirko::Available, 0},
                      {"Bea Ray", "bjones", Zirko::Offline, 1},
                      {"Ann Lee", "alee", Zirko::Offline, 0},
                      {"Pia a.b", "pia", Zirko::Away, 0},
                      {"Tom axb", "tom", Zirko::Busy, 0}});
        // A team whose only member is hidden is still shown.
        roster.addMember(roster.addTeam(QStringLiteral("Quiet team (q1)")), "Ola", "ola", Zirko::Offline, 0);
        CRosterFilterModel proxy;
        proxy.setSourceModel(&roster);
        proxy.setShowOfflineUsers(showOffline);
        proxy.setFilterFixedString(search);
        QCOMPARE(proxy.searchText(), search);
        QCOMPARE(teams(proxy).size(), 2);
        QStringList members = names(proxy, 0) + names(proxy, 1);
        members.removeAll(QStringLiteral("Ola"));
        members.sort();
        QCOMPARE(members, shown);
    }

    // Set through the base class's slot, the text still counts literally.
    void searchTextSetElsewhere()
    {
        RosterFixture roster;
        fill(roster, {{"Pia a.b", "pia", Zirko::Away, 0}, {"Tom axb", "tom", Zirko::Busy, 0}});
        CRosterFilterModel proxy;
        proxy.setSourceModel(&roster);
        static_cast<QSortFilterProxyModel &>(proxy).setFilterFixedString(QStringLiteral("a.b"));
        QCOMPARE(names(proxy), QStringList{"Pia a.b"});
        proxy.setFilterFixedString(QStringLiteral("x"));
        QCOMPARE(names(proxy), QStringList{"Tom axb"});
        static_cast<QSortFilterProxyModel &>(proxy).setFilterFixedString(QString());
        QCOMPARE(names(proxy).size(), 2);
    }

    // The team room's quick search field drives the filter by the slot's name.
    void quickSearchField()
    {
        RosterFixture roster;
        fill(roster, {{"Pia a.b", "pia", Zirko::Away, 0}, {"Tom axb", "tom", Zirko::Busy, 0}});
        CRosterFilterModel proxy;
        proxy.setSourceModel(&roster);
        CSearchLineEdit field;
        field.setModel(&proxy);
        field.show();
        // Unfocused, the field holds its "Quick search" prompt as text.
        field.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&field));
        field.setFocus();
        QTRY_VERIFY(field.hasFocus());
        QCOMPARE(field.text(), QString());
        QTest::keyClicks(&field, QStringLiteral("a.b"));
        QCOMPARE(proxy.searchText(), QStringLiteral("a.b"));
        QCOMPARE(names(proxy), QStringList{"Pia a.b"});
        field.clear();
        QCOMPARE(names(proxy).size(), 2);
    }

    void order_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Members>("members");
        QTest::addColumn<QStringList>("expected");
        const Members three{{"John Smith", "zed", Zirko::Available, 0},
                            {"Ann Lee", "bob", Zirko::Available, 0},
                            {"Cher", "amy", Zirko::Available, 0}};
        QTest::newRow("first name") << int(CRosterFilterModel::FirstName) << three
                                    << QStringList{"Ann Lee", "Cher", "John Smith"};
        QTest::newRow("last name") << int(CRosterFilterModel::LastName) << three
                                   << QStringList{"Cher", "Ann Lee", "John Smith"};
        QTest::newRow("user name") << int(CRosterFilterModel::UserName) << three
                                   << QStringList{"Cher", "Ann Lee", "John Smith"};
        QTest::newRow("unknown key sorts as first name") << 7 << three
                                                         << QStringList{"Ann Lee", "Cher", "John Smith"};
        QTest::newRow("two blanks: empty last name")
            << int(CRosterFilterModel::LastName)
            << Members{{"Bea Adams", "b", Zirko::Available, 0}, {"John  Smith", "j", Zirko::Available, 0}}
            << QStringList{"John  Smith", "Bea Adams"};
        QTest::newRow("status: online first, each alphabetical")
            << int(CRosterFilterModel::Status)
            << Members{{"Zoe", "z", Zirko::Offline, 1}, {"Yan", "y", Zirko::Away, 0},
                       {"Abe", "a", Zirko::Offline, 1}, {"Max", "m", Zirko::Busy, 0},
                       {"Bob", "b", Zirko::Available, 0}}
            << QStringList{"Bob", "Max", "Yan", "Abe", "Zoe"};
    }

    void order()
    {
        QFETCH(int, key);
        QFETCH(Members, members);
        QFETCH(QStringList, expected);
        RosterFixture roster;
        fill(roster, members);
        roster.addTeam(QStringLiteral("Alpha team (a1)"));
        CRosterFilterModel proxy;
        proxy.setSourceModel(&roster);
        proxy.sortBy(CRosterFilterModel::SortBy(key));
        proxy.sort(0);
        QCOMPARE(names(proxy, 1), expected);
        // Teams by name in every order.
        QCOMPARE(teams(proxy), (QStringList{"Alpha team (a1)", "Design team (acme)"}));
    }

    void sortByTrace()
    {
        CRosterFilterModel proxy;
        QCOMPARE(proxy.sortKey(), CRosterFilterModel::Status);
        QCOMPARE(proxy.showOfflineUsers(), false);
        TraceCapture trace;
        proxy.sortBy(CRosterFilterModel::LastName);
        proxy.sortBy(CRosterFilterModel::SortBy(-1)); // the view's unset setting
        QVERIFY(trace.contains("CRosterFilterModel::sortBy : sortBy ==  CRosterFilterModel::LastName"));
        QVERIFY(trace.contains("CRosterFilterModel::sortBy : sortBy ==  CRosterFilterModel::FirstName"));
    }

    void sameKeyDoesNothing()
    {
        RosterFixture roster;
        fill(roster, {{"Bob", "b", Zirko::Available, 0}, {"Al", "a", Zirko::Available, 0}});
        CRosterFilterModel proxy;
        proxy.setSourceModel(&roster);
        proxy.sort(0);
        QSignalSpy layouts(&proxy, &QAbstractItemModel::layoutChanged);
        QSignalSpy resets(&proxy, &QAbstractItemModel::modelReset);
        proxy.sortBy(CRosterFilterModel::Status);
        QCOMPARE(layouts.count() + resets.count(), 0);
        proxy.sortBy(CRosterFilterModel::UserName);
        QVERIFY(layouts.count() + resets.count() > 0);
        QCOMPARE(proxy.sortKey(), CRosterFilterModel::UserName);
    }

    // Bob (offline, working) and Tom (available) swap their statuses without
    // a change signal, then the roster asks for a re-sort.
    void resortAfterStatusChange_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no search text: re-filtered") << "" << QStringList{"Bob"};
        QTest::newRow("search text: re-sorted only") << "o" << QStringList{"Bob", "Tom"};
    }

    void resortAfterStatusChange()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, expected);
        RosterFixture roster;
        fill(roster, {{"Bob", "bob", Zirko::Offline, 1}, {"Tom", "tom", Zirko::Available, 0}});
        CRosterFilterModel proxy;
        proxy.setSourceModel(&roster);
        proxy.setFilterFixedString(search);
        proxy.sort(0);
        QCOMPARE(names(proxy), (QStringList{"Tom", "Bob"}));
        roster.setQuietly("bob", CRosterModel::StatusRole, int(Zirko::Available));
        roster.setQuietly("tom", CRosterModel::StatusRole, int(Zirko::Offline));
        emit roster.invalidateSorting();
        QTRY_COMPARE(names(proxy), expected);
    }

    // A burst of invalidateSorting() in one pass gives one re-sort.
    void burstSortsOnce()
    {
        RosterFixture roster;
        fill(roster, {{"Bob", "bob", Zirko::Available, 0}, {"Tom", "tom", Zirko::Available, 0}});
        CRosterFilterModel proxy;
        proxy.setSourceModel(&roster);
        proxy.sort(0);
        QSignalSpy layouts(&proxy, &QAbstractItemModel::layoutChanged);
        for (int i = 0; i < 50; ++i)
            emit roster.invalidateSorting();
        QCOMPARE(layouts.count(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(layouts.count(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(layouts.count(), 1);
    }

    void nullSourceIgnored()
    {
        RosterFixture roster;
        CRosterFilterModel proxy;
        proxy.setSourceModel(&roster);
        proxy.setSourceModel(nullptr);
        QCOMPARE(proxy.sourceModel(), &roster);
    }

    // The roster model itself, fed a roster and one presence from every
    // member: after the pass the members are in status order.
    void rosterModelPresences()
    {
        CRosterModel model;
        CXmppRosterIq iq;
        const QStringList people{"Dan", "Cy", "Bo", "Al"};
        for (const QString &name : people) {
            CXmppRosterItem item;
            item.setJid(name.toLower() + QStringLiteral("@localhost"));
            item.setName(name);
            item.setGroups({QStringLiteral("Design team (acme)")});
            iq.addItem(item);
        }
        QVERIFY(QMetaObject::invokeMethod(&model, "_q_handleRosterIq", Q_ARG(CXmppRosterIq, iq)));
        CRosterFilterModel proxy;
        proxy.setSourceModel(&model);
        proxy.setDynamicSortFilter(true);
        proxy.setShowOfflineUsers(true);
        proxy.sort(0);
        QCOMPARE(names(proxy), (QStringList{"Al", "Bo", "Cy", "Dan"}));
        for (const QString &name : {QStringLiteral("Dan"), QStringLiteral("Bo")}) {
            CXmppPresence presence(CXmppPresence::Available);
            presence.setFrom(CXmppJid(name.toLower() + QStringLiteral("@localhost/home")));
            QVERIFY(QMetaObject::invokeMethod(&model, "_q_handlePresence", Q_ARG(CXmppPresence, presence)));
        }
        QTRY_COMPARE(names(proxy), (QStringList{"Bo", "Dan", "Al", "Cy"}));
    }
};

QTEST_MAIN(RosterFilterTest)
#include "tst_rosterfilter.moc"
