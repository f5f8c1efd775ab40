#include <QtTest>

#include "shared/cmenuholder.h"
#include "support/tracecapture.h"

#include <QMenu>

namespace {
QStringList texts(const QMenu *menu)
{
    QStringList result;
    for (const QAction *action : menu->actions())
        result << action->text();
    return result;
}
} // namespace

class CMenuHolderTest : public QObject
{
    Q_OBJECT
private slots:
    void cloneMirrorsTheSource()
    {
        QWidget owner;
        auto *source = new QMenu(QStringLiteral("Tools"), &owner);
        source->addAction(QStringLiteral("Plain"));
        QAction *checked = source->addAction(QStringLiteral("Checked"));
        checked->setCheckable(true);
        checked->setChecked(true);
        source->addSeparator();
        QAction *disabled = source->addAction(QIcon(), QStringLiteral("Disabled"));
        disabled->setEnabled(false);
        disabled->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
        source->addMenu(QStringLiteral("Sub"));

        CMenuHolder holder(source);
        QMenu *clone = holder.menu();
        QVERIFY(clone);
        QCOMPARE(clone->title(), QStringLiteral("Tools"));
        QCOMPARE(clone->parentWidget(), &owner);
        QCOMPARE(source->objectName(), QStringLiteral("Source menu"));
        QCOMPARE(clone->objectName(), QStringLiteral("Clone of the menu"));
        QCOMPARE(texts(clone), QStringList({"Plain", "Checked", "", "Disabled", "Sub"}));
        const QList<QAction *> copies = clone->actions();
        QVERIFY(!copies.at(0)->isCheckable());
        QVERIFY(copies.at(1)->isCheckable() && copies.at(1)->isChecked());
        QVERIFY(!copies.at(2)->isSeparator());
        QVERIFY(!copies.at(3)->isEnabled());
        QVERIFY(copies.at(3)->shortcut().isEmpty());
        QVERIFY(!copies.at(4)->menu());
        QVERIFY(holder.isRefreshing());
    }

    void choosingACloneEntryTriggersTheSource_data()
    {
        QTest::addColumn<bool>("checkable");
        QTest::newRow("checkable") << true;
        QTest::newRow("plain") << false;
    }
    void choosingACloneEntryTriggersTheSource()
    {
        QFETCH(bool, checkable);
        QWidget owner;
        auto *source = new QMenu(QStringLiteral("View"), &owner);
        QAction *action = source->addAction(QStringLiteral("Show roster"));
        action->setCheckable(checkable);
        CMenuHolder holder(source);
        QSignalSpy triggered(action, &QAction::triggered);
        QSignalSpy toggled(action, &QAction::toggled);

        holder.menu()->actions().first()->trigger();
        QCOMPARE(triggered.count(), 1);
        QCOMPARE(action->isChecked(), checkable);
        QCOMPARE(toggled.count(), checkable ? 1 : 0);
        if (checkable) {
            holder.menu()->actions().first()->trigger();
            QVERIFY(!action->isChecked());
            QCOMPARE(triggered.count(), 2);
        }
    }

    void addedActionShowsWithinTheRefresh()
    {
        QWidget owner;
        auto *source = new QMenu(QStringLiteral("Tools"), &owner);
        source->addAction(QStringLiteral("One"));
        CMenuHolder holder(source);
        source->addAction(QStringLiteral("Two"));
        QCOMPARE(texts(holder.menu()), QStringList({"One"}));
        QTRY_COMPARE_WITH_TIMEOUT(texts(holder.menu()), QStringList({"One", "Two"}), 10000);
    }

    void checkedStateShowsAtTheNextShowing()
    {
        QWidget owner;
        auto *source = new QMenu(QStringLiteral("Tools"), &owner);
        QAction *action = source->addAction(QStringLiteral("Flag"));
        action->setCheckable(true);
        CMenuHolder holder(source);
        action->setChecked(true);
        source->setEnabled(false);
        // The refresh only carries the menu's enabled state.
        QTRY_VERIFY_WITH_TIMEOUT(!holder.menu()->isEnabled(), 10000);
        QVERIFY(!holder.menu()->actions().first()->isChecked());

        TraceCapture trace;
        holder.menu()->popup(QPoint(10, 10));
        QTRY_VERIFY(holder.menu()->isVisible());
        QVERIFY(holder.menu()->actions().first()->isChecked());
        QCOMPARE(trace.matching(QStringLiteral(": actions count = 1")).size(), 1);
        holder.menu()->hide();
    }

    void setMenuAgainConnectsTheShowingOnce()
    {
        QWidget owner;
        auto *source = new QMenu(QStringLiteral("Tools"), &owner);
        source->addAction(QStringLiteral("One"));
        CMenuHolder holder(source);
        QPointer<QMenu> clone = holder.menu();
        holder.resetMenu();
        holder.setMenu(source);
        QCOMPARE(holder.menu(), clone.data());
        TraceCapture trace;
        emit clone->aboutToShow();
        QCOMPARE(trace.matching(QStringLiteral("actions count")).size(), 1);
    }

    void titleDecidesWhetherTheCloneIsKept()
    {
        QWidget owner;
        auto *first = new QMenu(QStringLiteral("Tools"), &owner);
        first->addAction(QStringLiteral("One"));
        auto *sameTitle = new QMenu(QStringLiteral("Tools"), &owner);
        sameTitle->addAction(QStringLiteral("Two"));
        auto *otherTitle = new QMenu(QStringLiteral("Help"), &owner);
        otherTitle->addAction(QStringLiteral("Three"));

        CMenuHolder holder(first);
        QPointer<QMenu> clone = holder.menu();
        holder.setMenu(sameTitle);
        QCOMPARE(holder.menu(), clone.data());
        QCOMPARE(texts(clone), QStringList({"Two"}));

        holder.setMenu(otherTitle);
        QVERIFY(clone.isNull());
        QCOMPARE(holder.menu()->title(), QStringLiteral("Help"));
        QCOMPARE(texts(holder.menu()), QStringList({"Three"}));

        holder.setMenu(nullptr);
        QCOMPARE(holder.sourceMenu(), otherTitle);
    }

    void destroyedSourceStopsTheRefresh()
    {
        QWidget owner;
        auto *source = new QMenu(QStringLiteral("Tools"), &owner);
        CMenuHolder holder(source);
        QPointer<QMenu> clone = holder.menu();
        delete source;
        QVERIFY(holder.isRefreshing());
        QTRY_VERIFY_WITH_TIMEOUT(!holder.isRefreshing(), 10000);
        QVERIFY(!clone.isNull()); // the clone belongs to the owner
    }
};

QTEST_MAIN(CMenuHolderTest)
#include "tst_cmenuholder.moc"
