// Dialogs over a window that may go while their loops run: endDialogs()
// ends every shown dialog of a window even when one's reject frees
// another, and deleteWhenIdle() lets an object go only once no guarded
// dialog's loop runs anymore, whatever box opened above it.
#include <QtTest>

#include <QDialog>
#include <QMessageBox>

#include "core/guardeddialog.h"

class GuardedDialogTest : public QObject
{
    Q_OBJECT

    // Runs one loop per letter of levels, each inside the one before:
    // 'g' a guarded dialog, 'b' a plain message box such as another area
    // opens. In the innermost, act() runs and that loop turns twice more
    // before it ends; alive then records whether watched is still there,
    // and once more as each loop returns, innermost first. Each loop turns
    // once more after the one inside it returned.
    static void runNested(const QByteArray &levels, const std::function<void()> &act, const QPointer<QObject> &watched,
                          QString &alive)
    {
        const bool last = levels.size() == 1;
        auto inside = [&](QDialog *dialog) {
            if (!last) {
                runNested(levels.mid(1), act, watched, alive);
                QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
                return;
            }
            act();
            QMetaObject::invokeMethod(
                dialog,
                [&, dialog] {
                    QMetaObject::invokeMethod(
                        dialog,
                        [&, dialog] {
                            alive += watched ? QLatin1Char('y') : QLatin1Char('n');
                            dialog->reject();
                        },
                        Qt::QueuedConnection);
                },
                Qt::QueuedConnection);
        };
        if (levels.at(0) == 'g') {
            GuardedDialog<QDialog> dialog(new QDialog);
            QDialog *shown = dialog.operator->();
            QMetaObject::invokeMethod(shown, [&, shown] { inside(shown); }, Qt::QueuedConnection);
            dialog.exec();
        } else {
            QMessageBox box(QMessageBox::Information, QStringLiteral("Zirko ShortURL"), QStringLiteral("above"));
            QMetaObject::invokeMethod(&box, [&] { inside(&box); }, Qt::QueuedConnection);
            box.exec();
        }
        alive += watched ? QLatin1Char('y') : QLatin1Char('n');
    }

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

    void deleteWhenIdle_data()
    {
        QTest::addColumn<QByteArray>("levels");
        QTest::addColumn<QString>("alive");
        // Nothing of ours waits: gone at the next turn of the loop there is.
        QTest::newRow("nothing running") << QByteArray() << QString();
        QTest::newRow("a box alone") << QByteArray("b") << QStringLiteral("nn");
        // A box above a guarded dialog: kept until the dialog's loop has
        // returned, although the box's loop started later.
        QTest::newRow("a box above a guarded dialog") << QByteArray("gb") << QStringLiteral("yyy");
        QTest::newRow("two guarded dialogs") << QByteArray("gg") << QStringLiteral("yyy");
        QTest::newRow("a box above two guarded dialogs") << QByteArray("ggb") << QStringLiteral("yyyy");
        // The dialog returned inside the box's loop: gone there.
        QTest::newRow("a guarded dialog above a box") << QByteArray("bg") << QStringLiteral("yyn");
    }
    void deleteWhenIdle()
    {
        QFETCH(QByteArray, levels);
        QFETCH(QString, alive);
        QPointer<QObject> watched = new QObject;
        QString seen;
        if (levels.isEmpty()) {
            ::deleteWhenIdle(watched);
            QVERIFY(watched);
        } else {
            runNested(levels, [&] { ::deleteWhenIdle(watched); }, watched, seen);
        }
        QCOMPARE(seen, alive);
        QTRY_VERIFY(!watched);
    }

    // A scope of its own marks a loop too, and the object goes only once
    // the last of them ended; one asked twice goes once.
    void scopes()
    {
        QPointer<QObject> watched = new QObject;
        {
            ModalLoopScope outer;
            {
                ModalLoopScope inner;
                ::deleteWhenIdle(watched);
                ::deleteWhenIdle(watched);
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(watched);
        }
        QVERIFY(watched);
        QTRY_VERIFY(!watched);
    }
};

QTEST_MAIN(GuardedDialogTest)
#include "tst_guardeddialog.moc"
