#include <QtTest>

#include "app/cconfirmexitdialog.h"
#include "tracker/cexitprogressdialog.h"
#include "core/configv2.h"
#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "support/testsupport.h"
#include "support/windowprobe.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>

namespace {
QVariant generalValue(const QString &key)
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("General"));
    return settings.value(key);
}

void storeConfirmExit(bool on)
{
    CSettingsV2RW settings;
    settings.beginGroup(QStringLiteral("General"));
    settings.setValue(QStringLiteral("confirmExit"), on);
}

QCheckBox *notAskAgain(QDialog *dialog)
{
    return dialog->findChild<QCheckBox *>(QStringLiteral("notAskAgainCheck"));
}

QProgressBar *bar(QDialog *dialog)
{
    return dialog->findChild<QProgressBar *>(QStringLiteral("progressBar"));
}

using FinishedSignal = void (CExitProgressDialog::*)();
const FinishedSignal kFinished = &CExitProgressDialog::finished;
} // namespace

class ExitDialogsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
    }
    void init()
    {
        storeConfirmExit(true);
    }
    void cleanup()
    {
        CExitProgressDialog::setStepInterval(0);
    }

    void confirmForm()
    {
        CConfirmExitDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Confirm exit - Zirko Team"));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("label"))->text(), QStringLiteral("Exit Zirko Team?"));
        QCOMPARE(dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->standardButtons(),
                 QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(notAskAgain(&dialog)->text(), QStringLiteral("Do not ask me again"));
        QVERIFY(!notAskAgain(&dialog)->isChecked());
        QCOMPARE(dialog.layout()->sizeConstraint(), QLayout::SetFixedSize);

        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, 30000));
        QTRY_COMPARE(WindowProbe::title(&dialog), QStringLiteral("Confirm exit - Zirko Team"));
        QTRY_COMPARE(WindowProbe::size(&dialog), dialog.size());
        QCOMPARE(WindowProbe::minimumSize(&dialog), WindowProbe::maximumSize(&dialog));
        QVERIFY(!WindowProbe::grab(&dialog, QStringLiteral("cconfirmexitdialog")).isEmpty());
    }

    void answerIsStoredHoweverTheDialogEnds_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<int>("result");
        QTest::newRow("cancel, ticked") << "cancel" << true << int(QDialog::Rejected);
        QTest::newRow("cancel, clear") << "cancel" << false << int(QDialog::Rejected);
        QTest::newRow("ok, ticked") << "ok" << true << int(QDialog::Accepted);
        QTest::newRow("escape, ticked") << "escape" << true << int(QDialog::Rejected);
        QTest::newRow("close button, ticked") << "close" << true << int(QDialog::Rejected);
    }
    void answerIsStoredHoweverTheDialogEnds()
    {
        QFETCH(QString, end);
        QFETCH(bool, ticked);
        QFETCH(int, result);
        {
            CConfirmExitDialog dialog;
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog, 30000));
            if (ticked)
                QTest::mouseClick(notAskAgain(&dialog), Qt::LeftButton);
            auto *box = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
            if (end == QLatin1String("cancel"))
                QTest::mouseClick(box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
            else if (end == QLatin1String("ok"))
                QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
            else if (end == QLatin1String("escape"))
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                dialog.close();
            QVERIFY(!dialog.isVisible());
            QCOMPARE(dialog.result(), result);
        }
        QCOMPARE(generalValue(QStringLiteral("confirmExit")).toBool(), !ticked);
        QVERIFY(!generalValue(QStringLiteral("geometry")).toByteArray().isEmpty());
        // The next dialog opens with the box as it was left.
        CConfirmExitDialog next;
        QCOMPARE(notAskAgain(&next)->isChecked(), ticked);
    }

    void geometryComesBack()
    {
        QRect where;
        {
            CConfirmExitDialog dialog;
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog, 30000));
            dialog.move(140, 120);
            QTRY_COMPARE(dialog.pos(), QPoint(140, 120));
            where = dialog.geometry();
            dialog.reject();
        }
        CConfirmExitDialog next;
        QCOMPARE(next.pos(), where.topLeft());
    }

    void progressForm()
    {
        CExitProgressDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Exiting - Zirko"));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("label"))->text(), QStringLiteral("Please wait"));
        QCOMPARE(bar(&dialog)->minimum(), 0);
        QCOMPARE(bar(&dialog)->maximum(), 5);
        QCOMPARE(bar(&dialog)->format(), QStringLiteral("%p"));
        QVERIFY(!bar(&dialog)->invertedAppearance());
        QCOMPARE(CExitProgressDialog::stepInterval(), 1000);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, 30000));
        QTRY_COMPARE(WindowProbe::title(&dialog), QStringLiteral("Exiting - Zirko"));
        QTRY_COMPARE(WindowProbe::size(&dialog), dialog.size());
        QCOMPARE(WindowProbe::minimumSize(&dialog), dialog.size());
        QCOMPARE(WindowProbe::maximumSize(&dialog), dialog.size());
        QVERIFY(!WindowProbe::grab(&dialog, QStringLiteral("cexitprogressdialog")).isEmpty());
    }

    void finishedOnceAfterFiveSteps()
    {
        CExitProgressDialog::setStepInterval(30);
        CExitProgressDialog dialog;
        QSignalSpy finished(&dialog, kFinished);
        QList<int> shown;
        connect(bar(&dialog), &QProgressBar::valueChanged, [&](int v) { shown << v; });
        dialog.show();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(shown, QList<int>({1, 2, 3, 4, 5}));
        QCOMPARE(bar(&dialog)->text(), QStringLiteral("100"));
        QTest::qWait(300);
        QCOMPARE(finished.count(), 1);
        QVERIFY(dialog.isVisible()); // the caller exits on finished()
    }

    void closingStopsTheCount()
    {
        CExitProgressDialog::setStepInterval(50);
        CExitProgressDialog dialog;
        QSignalSpy finished(&dialog, kFinished);
        dialog.show();
        QTRY_VERIFY(bar(&dialog)->value() >= 1);
        dialog.close();
        QTest::qWait(600);
        QCOMPARE(finished.count(), 0);
    }

    void escapeDoesNotStopTheCount()
    {
        CExitProgressDialog::setStepInterval(50);
        CExitProgressDialog dialog;
        QSignalSpy finished(&dialog, kFinished);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, 30000));
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QTRY_COMPARE(finished.count(), 1);
    }

    void showingAgainRestartsAtZero()
    {
        CExitProgressDialog::setStepInterval(100);
        CExitProgressDialog dialog;
        QSignalSpy finished(&dialog, kFinished);
        dialog.show();
        QTRY_VERIFY(bar(&dialog)->value() >= 3);
        QCOMPARE(finished.count(), 0);
        dialog.hide();
        dialog.show();
        QCOMPARE(bar(&dialog)->value(), 0);
        QTRY_COMPARE(finished.count(), 1);
        QTest::qWait(300);
        QCOMPARE(finished.count(), 1);
    }

    void productionStepIsOneSecond()
    {
        CExitProgressDialog dialog;
        QSignalSpy finished(&dialog, kFinished);
        QElapsedTimer clock;
        clock.start();
        dialog.show();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
        // Five one-second steps (a coarse timer may fire up to 5% early).
        QCOMPARE(bar(&dialog)->value(), 5);
        QVERIFY(clock.elapsed() >= 4500);
    }
};

QTEST_MAIN(ExitDialogsTest)
#include "tst_exitdialogs.moc"
