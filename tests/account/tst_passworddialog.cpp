#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "account/cpassworddialog.h"
#include "support/owndisplay.h"

class PasswordDialogTest : public QObject
{
    Q_OBJECT

    static QPushButton *button(CPasswordDialog &dialog, const char *name)
    {
        return dialog.findChild<QPushButton *>(name);
    }
    static QLineEdit *field(CPasswordDialog &dialog) { return dialog.findChild<QLineEdit *>("passwordLineEdit"); }
    static void showActive(CPasswordDialog &dialog)
    {
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        field(dialog)->setFocus();
    }

private slots:
    void form()
    {
        CPasswordDialog dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("CPasswordDialog"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Incorrect password - Zirko Team"));
        QCOMPARE(dialog.size(), QSize(385, 121));
        QCOMPARE(field(dialog)->echoMode(), QLineEdit::Password);
        QCOMPARE(button(dialog, "okButton")->text(), QStringLiteral("Ok"));
        QCOMPARE(button(dialog, "clearCacheButton")->text(), QStringLiteral("Clear cache"));
        QCOMPARE(button(dialog, "exitButton")->text(), QStringLiteral("Exit Zirko Team"));
        QVERIFY(dialog.findChild<QLabel *>("label")->wordWrap());
        // Tab order: field, Ok, Clear cache, Exit.
        QCOMPARE(field(dialog)->nextInFocusChain(), static_cast<QWidget *>(button(dialog, "okButton")));
        QCOMPARE(button(dialog, "okButton")->nextInFocusChain(),
                 static_cast<QWidget *>(button(dialog, "clearCacheButton")));
        QCOMPARE(button(dialog, "clearCacheButton")->nextInFocusChain(),
                 static_cast<QWidget *>(button(dialog, "exitButton")));
        dialog.setClearCacheButtonVisible(false);
        dialog.show();
        QVERIFY(!button(dialog, "clearCacheButton")->isVisible());
    }

    void okFollowsTheText()
    {
        CPasswordDialog dialog;
        showActive(dialog);
        QVERIFY(!button(dialog, "okButton")->isEnabled());
        QTest::keyClick(field(dialog), Qt::Key_A);
        QVERIFY(button(dialog, "okButton")->isEnabled());
        QTest::keyClick(field(dialog), Qt::Key_Backspace);
        QVERIFY(!button(dialog, "okButton")->isEnabled());
    }

    void returnKey_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty field") << QString();
        QTest::newRow("with text") << QStringLiteral("n3w pw");
    }
    void returnKey()
    {
        QFETCH(QString, text);
        CPasswordDialog dialog;
        QSignalSpy accepted(&dialog, &CPasswordDialog::passwordAccepted);
        QSignalSpy cleared(&dialog, &CPasswordDialog::clearCacheRequest);
        QSignalSpy exits(&dialog, &CPasswordDialog::exitRequest);
        showActive(dialog);
        QTest::keyClicks(field(dialog), text);
        QCOMPARE(button(dialog, "okButton")->shortcut(), QKeySequence(Qt::Key_Return));
        QSignalSpy clicks(button(dialog, "okButton"), &QPushButton::clicked);
        QTest::keyClick(field(dialog), Qt::Key_Return);
        // A shortcut clicks its button a moment later, as a user sees it pressed.
        if (text.isEmpty())
            QTest::qWait(300);
        QTRY_COMPARE(dialog.isVisible(), text.isEmpty());
        QCOMPARE(clicks.count(), text.isEmpty() ? 0 : 1);
        QCOMPARE(accepted.count(), text.isEmpty() ? 0 : 1);
        if (!text.isEmpty()) {
            QCOMPARE(accepted.first().first().toString(), text);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(dialog.password(), text);
        }
        QCOMPARE(cleared.count(), 0);
        QCOMPARE(exits.count(), 0);
    }

    void clearCacheKeepsItOpen()
    {
        CPasswordDialog dialog;
        QSignalSpy cleared(&dialog, &CPasswordDialog::clearCacheRequest);
        QSignalSpy accepted(&dialog, &CPasswordDialog::passwordAccepted);
        showActive(dialog);
        QTest::keyClicks(field(dialog), "typed");
        QTest::mouseClick(button(dialog, "clearCacheButton"), Qt::LeftButton);
        QCOMPARE(cleared.count(), 1);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.password(), QStringLiteral("typed"));
        QCOMPARE(accepted.count(), 0);
    }

    void exitClosesWithoutPassword()
    {
        CPasswordDialog dialog;
        QSignalSpy exits(&dialog, &CPasswordDialog::exitRequest);
        QSignalSpy accepted(&dialog, &CPasswordDialog::passwordAccepted);
        QSignalSpy finished(&dialog, &QDialog::finished);
        showActive(dialog);
        QTest::keyClicks(field(dialog), "typed");
        QTest::mouseClick(button(dialog, "exitButton"), Qt::LeftButton);
        QCOMPARE(exits.count(), 1);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(accepted.count(), 0);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
};

ZIRKO_OWN_DISPLAY_TEST_MAIN(PasswordDialogTest)
#include "tst_passworddialog.moc"
