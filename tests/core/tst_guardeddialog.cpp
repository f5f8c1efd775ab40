// Dialogs over a window that may go while their loops run: endDialogs()
// ends every shown dialog of a window even when one's reject frees
// another.
#include <QtTest>

#include <QDialog>

#include "core/guardeddialog.h"

class GuardedDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void endDialogs_data()
    {
        QTest::addColumn<bool>("rejectFreesNext");
        QTest::newRow("shown dialogs") << false;
        QTest::newRow("a reject frees a later dialog") << true;
    }
    // Each shown dialog is rejected once, a hidden one is left alone, a
    // dialog of a dialog ends too, and one that an earlier reject freed is
    // not touched.
    void endDialogs()
    {
        QFETCH(bool, rejectFreesNext);
        QWidget owner;
        auto *first = new QDialog(&owner);
        QPointer<QDialog> second = new QDialog(&owner);
        auto *hidden = new QDialog(&owner);
        auto *third = new QDialog(&owner);
        auto *inner = new QDialog(third);
        QHash<QDialog *, int> rejected;
        for (QDialog *dialog : {first, second.data(), hidden, third, inner}) {
            connect(dialog, &QDialog::rejected, this, [&rejected, dialog] { ++rejected[dialog]; });
            if (dialog != hidden)
                dialog->show();
        }
        if (rejectFreesNext)
            connect(first, &QDialog::rejected, this, [second] { delete second.data(); });

        ::endDialogs(&owner);
        QCOMPARE(rejected.value(first), 1);
        QCOMPARE(rejected.value(hidden), 0);
        QCOMPARE(rejected.value(third), 1);
        QCOMPARE(rejected.value(inner), 1);
        QCOMPARE(second.isNull(), rejectFreesNext);
        if (second)
            QCOMPARE(rejected.value(second), 1);
        for (QDialog *dialog : owner.findChildren<QDialog *>())
            QVERIFY(!dialog->isVisible());
    }
};

QTEST_MAIN(GuardedDialogTest)
#include "tst_guardeddialog.moc"
