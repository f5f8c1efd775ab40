#include <QtTest>

#include "core/configv2.h"
#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "shared/cquestiondialog.h"
#include "support/testsupport.h"
#include "support/windowprobe.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

namespace {
const QString kText = QStringLiteral("Discarding a snapshot means that this period will not be<br> logged."
                                     "If you wish to add offline time you may do so<br> in the Work Diary");

QVariant storedConfirm()
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("Snapshots"));
    return settings.value(QStringLiteral("confirmSnapshotRemoval"));
}

void storeConfirm(bool on)
{
    CSettingsV2RW settings;
    settings.beginGroup(QStringLiteral("Snapshots"));
    settings.setValue(QStringLiteral("confirmSnapshotRemoval"), on);
}
} // namespace

class CQuestionDialogTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
    }
    void init()
    {
        storeConfirm(true);
    }

    void form()
    {
        CQuestionDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Discard snapshot - Zirko Team"));
        QCOMPARE(dialog.size(), QSize(264, 113));
        QVERIFY(!dialog.windowIcon().isNull());
        auto *box = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QCOMPARE(box->standardButtons(), QDialogButtonBox::Cancel | QDialogButtonBox::Discard);
        QCOMPARE(dialog.findChild<QCheckBox *>(QStringLiteral("askAgainCheck"))->text(),
                 QStringLiteral("Do not display this warning again"));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("textLabel"))->text(), QStringLiteral("TextLabel"));
        QVERIFY(!dialog.findChild<QLabel *>(QStringLiteral("pixmapLabel"))->pixmap(Qt::ReturnByValue).isNull());
        QVERIFY(dialog.askAgain());
    }

    void buttons_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("stored");
        QTest::newRow("discard, ticked") << int(QDialogButtonBox::Discard) << true << int(QDialog::Accepted) << false;
        QTest::newRow("discard, clear") << int(QDialogButtonBox::Discard) << false << int(QDialog::Accepted) << true;
        QTest::newRow("cancel, ticked") << int(QDialogButtonBox::Cancel) << true << int(QDialog::Rejected) << false;
        QTest::newRow("cancel, clear") << int(QDialogButtonBox::Cancel) << false << int(QDialog::Rejected) << true;
    }
    void buttons()
    {
        QFETCH(int, button);
        QFETCH(bool, ticked);
        QFETCH(int, result);
        QFETCH(bool, stored);
        CQuestionDialog dialog;
        dialog.setText(kText);
        // The answer is in the settings before whoever asked hears of it.
        QVariant seenOnResult;
        connect(&dialog, &QDialog::finished, [&] { seenOnResult = storedConfirm(); });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, 30000));
        if (ticked)
            QTest::mouseClick(dialog.findChild<QCheckBox *>(QStringLiteral("askAgainCheck")), Qt::LeftButton);
        QCOMPARE(dialog.askAgain(), !ticked);
        auto *box = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QTest::mouseClick(box->button(QDialogButtonBox::StandardButton(button)), Qt::LeftButton);
        QCOMPARE(dialog.result(), result);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(storedConfirm().toBool(), stored);
        QCOMPARE(seenOnResult.toBool(), stored);
    }

    void escapeWritesNothing()
    {
        storeConfirm(false);
        CQuestionDialog dialog; // box clear: a button would store true
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, 30000));
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(storedConfirm().toBool(), false);
    }

    void textFixesTheSize()
    {
        CQuestionDialog dialog;
        dialog.setText(kText);
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("textLabel"))->text(), kText);
        const QSize hint = dialog.sizeHint();
        QCOMPARE(dialog.minimumSize(), hint);
        QCOMPARE(dialog.maximumSize(), hint);

        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, 30000));
        QTRY_COMPARE(WindowProbe::title(&dialog), QStringLiteral("Discard snapshot - Zirko Team"));
        QTRY_COMPARE(WindowProbe::size(&dialog), hint);
        QCOMPARE(WindowProbe::minimumSize(&dialog), hint);
        QCOMPARE(WindowProbe::maximumSize(&dialog), hint);
        const QString shot = WindowProbe::grab(&dialog, QStringLiteral("cquestiondialog"));
        QVERIFY(!shot.isEmpty());
        QCOMPARE(QImage(shot).size(), hint);
    }

    void languageChangePutsTheFormTextsBack()
    {
        CQuestionDialog dialog;
        dialog.setText(kText);
        QEvent change(QEvent::LanguageChange);
        QApplication::sendEvent(&dialog, &change);
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("textLabel"))->text(), QStringLiteral("TextLabel"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Discard snapshot - Zirko Team"));
    }
};

QTEST_MAIN(CQuestionDialogTest)
#include "tst_cquestiondialog.moc"
