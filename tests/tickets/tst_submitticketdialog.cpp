#include <QtTest>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include "core/configv2.h"
#include "core/csettingsv2ro.h"
#include "account/cuserdata.h"
#include "app/startup.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"
#include "tickets/csubmitticketdialog.h"

namespace {

template<typename T>
T *child(QWidget *dialog, const char *name)
{
    return dialog->findChild<T *>(QLatin1String(name));
}

QLineEdit *edit(QWidget *dialog, const char *name)
{
    return child<QLineEdit>(dialog, name);
}

QPushButton *submitButton(QWidget *dialog)
{
    return child<QPushButton>(dialog, "submitButton");
}

bool includeLogsSetting()
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("SubmitSupportTicketDialog"));
    return settings.value(QStringLiteral("includeLogs")).toBool();
}

void showAndWait(QDialog &dialog)
{
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
}

} // namespace

class SubmitTicketDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
        registerMetaTypes();
    }

    void init()
    {
        CUserData::setUserName(QString());
        CUserData::setCurrentContract(Contract(QStringLiteral("Design"), QString(), QStringLiteral("7"),
                                               QStringLiteral("team-1"), QStringLiteral("c-77")));
    }

    void form()
    {
        CSubmitTicketDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Zirko - Submit a support ticket"));
        QCOMPARE(dialog.size(), QSize(510, 345));
        QCOMPARE(child<QLabel>(&dialog, "label")->text(), QStringLiteral("User:"));
        QCOMPARE(child<QLabel>(&dialog, "label_2")->text(), QStringLiteral("Email:"));
        QCOMPARE(child<QLabel>(&dialog, "label_3")->text(), QStringLiteral("Team:"));
        QCOMPARE(child<QLabel>(&dialog, "label_4")->text(), QStringLiteral("Comment"));
        for (const char *name : {"userName", "email", "team"})
            QVERIFY(edit(&dialog, name)->text().isEmpty());
        QCOMPARE(dialog.comment(), QStringLiteral("Please re-assign this ticket to developers of ZazevOzar for Linux."));
        QCOMPARE(child<QCheckBox>(&dialog, "includeLogsCheck")->text(), QStringLiteral("Include logs"));
        QVERIFY(!child<QCheckBox>(&dialog, "includeLogsCheck")->isTristate());
        QVERIFY(dialog.includeLogs());
        QCOMPARE(submitButton(&dialog)->text(), QStringLiteral("Submit"));
        QVERIFY(!submitButton(&dialog)->isEnabled());
        QCOMPARE(child<QPushButton>(&dialog, "cancelButton")->text(), QStringLiteral("Cancel"));
        QProgressBar *bar = child<QProgressBar>(&dialog, "progressBar");
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 100);
        QVERIFY(bar->isHidden());
        QLabel *error = child<QLabel>(&dialog, "errorLabel");
        QVERIFY(error->isHidden());
        QCOMPARE(error->styleSheet(), QStringLiteral("QLabel { color: red; }"));
        QVERIFY(!dialog.closeAfterCurrentRequest());
    }

    // A signed-in user: name read-only, e-mail off, team filled, Submit at once.
    void knownUser()
    {
        CUserData::setUserName(QStringLiteral("Alice Smith"));
        CSubmitTicketDialog dialog;
        edit(&dialog, "email")->setText(QStringLiteral("not an address"));
        showAndWait(dialog);
        QCOMPARE(edit(&dialog, "userName")->text(), QStringLiteral("Alice Smith"));
        QVERIFY(edit(&dialog, "userName")->isReadOnly());
        QVERIFY(!edit(&dialog, "email")->isEnabled());
        QCOMPARE(edit(&dialog, "team")->text(), QStringLiteral("c-77"));
        QVERIFY(submitButton(&dialog)->isEnabled());
        QCOMPARE(QApplication::focusWidget(), child<QPlainTextEdit>(&dialog, "commentEdit"));
        // The disabled field's text is still what is sent.
        QCOMPARE(dialog.email(), QStringLiteral("not an address"));
    }

    // Without a stored name: the first typed character is checked while the
    // e-mail field still counts, the second with it disabled.
    void typingUserName()
    {
        CSubmitTicketDialog dialog;
        showAndWait(dialog);
        QLineEdit *user = edit(&dialog, "userName");
        QVERIFY(!user->isReadOnly());
        QVERIFY(edit(&dialog, "email")->isEnabled());
        QCOMPARE(QApplication::focusWidget(), user);
        QTest::keyClicks(user, QStringLiteral("b"));
        QVERIFY(!submitButton(&dialog)->isEnabled());
        QVERIFY(!edit(&dialog, "email")->isEnabled());
        QTest::keyClicks(user, QStringLiteral("o"));
        QVERIFY(submitButton(&dialog)->isEnabled());
        // Emptying the name gives the e-mail field back.
        user->clear();
        QVERIFY(edit(&dialog, "email")->isEnabled());
        QVERIFY(!submitButton(&dialog)->isEnabled());
    }

    // The pattern, matched whole and in any letter case, as seen by the
    // check that the first character of the user name runs.
    void emailPattern_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << "a@b.cc" << true;
        QTest::newRow("dots, dashes, underscores") << "John.Doe-1_x@mail.example-host.org" << true;
        QTest::newRow("capitals") << "ANN@EXAMPLE.COM" << true;
        QTest::newRow("long final part") << "a@b.museum" << true;
        QTest::newRow("no dot after the at") << "a@b" << false;
        QTest::newRow("one-character final part") << "a@b.c" << false;
        QTest::newRow("no user part") << "@b.cc" << false;
        QTest::newRow("blank inside") << "a b@c.dd" << false;
        QTest::newRow("trailing blank") << "a@b.cc " << false;
        QTest::newRow("two at signs") << "a@@b.cc" << false;
        QTest::newRow("empty") << "" << false;
    }
    void emailPattern()
    {
        QFETCH(QString, email);
        QFETCH(bool, accepted);
        CSubmitTicketDialog dialog;
        showAndWait(dialog);
        edit(&dialog, "email")->setText(email);
        QTest::keyClicks(edit(&dialog, "userName"), QStringLiteral("b"));
        QCOMPARE(submitButton(&dialog)->isEnabled(), accepted);
        QCOMPARE(dialog.email(), email);
    }

    // No current contract: Submit waits for the team field; the message
    // still takes the stored contract, empty here.
    void noContract()
    {
        CUserData::setUserName(QStringLiteral("Alice Smith"));
        CUserData::setCurrentContract(Contract());
        CSubmitTicketDialog dialog;
        showAndWait(dialog);
        QLineEdit *team = edit(&dialog, "team");
        QVERIFY(team->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), team);
        QVERIFY(!submitButton(&dialog)->isEnabled());
        QTest::keyClicks(team, QStringLiteral("x"));
        QVERIFY(submitButton(&dialog)->isEnabled());
        QCOMPARE(dialog.team(), QString());
    }

    void includeLogsRemembered()
    {
        {
            CSubmitTicketDialog dialog;
            showAndWait(dialog);
            QVERIFY(dialog.includeLogs());
            child<QCheckBox>(&dialog, "includeLogsCheck")->click();
            QVERIFY(!includeLogsSetting());
        }
        CSubmitTicketDialog again;
        QVERIFY(again.includeLogs());
        showAndWait(again);
        QVERIFY(!again.includeLogs());
        child<QCheckBox>(&again, "includeLogsCheck")->click();
        QVERIFY(includeLogsSetting());
    }

    void progressAndError()
    {
        CSubmitTicketDialog dialog;
        showAndWait(dialog);
        QProgressBar *bar = child<QProgressBar>(&dialog, "progressBar");
        QLabel *error = child<QLabel>(&dialog, "errorLabel");
        dialog.setProgress(40);
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->value(), 40);
        dialog.setError(QStringLiteral("<b>Connection refused</b>"));
        QVERIFY(error->isVisible());
        QVERIFY(bar->isHidden());
        QCOMPARE(error->text(), QStringLiteral("Error: <b>Connection refused</b>"));
        QCOMPARE(error->textFormat(), Qt::PlainText);
        dialog.setProgress(50);
        QVERIFY(error->isHidden());
        QVERIFY(dialog.isVisible());

        // Marked: the next report closes the form; at 100 the bar goes too.
        dialog.setCloseAfterCurrentRequest(true);
        dialog.setProgress(100);
        QVERIFY(!dialog.isVisible());
        QVERIFY(bar->isHidden());
    }

    void enabledControls()
    {
        CUserData::setUserName(QStringLiteral("Alice Smith"));
        CSubmitTicketDialog dialog;
        showAndWait(dialog);
        QSignalSpy submitted(&dialog, &CSubmitTicketDialog::submit);
        submitButton(&dialog)->click();
        QCOMPARE(submitted.count(), 1);
        dialog.setEnabledControls(false);
        QVERIFY(!submitButton(&dialog)->isEnabled());
        QVERIFY(!child<QPushButton>(&dialog, "cancelButton")->isEnabled());
        dialog.setEnabledControls(true);
        QVERIFY(submitButton(&dialog)->isEnabled());
        QVERIFY(child<QPushButton>(&dialog, "cancelButton")->isEnabled());
    }

    // Cancel only hides the form; its texts stay for the next showing.
    void cancelKeepsTexts()
    {
        CSubmitTicketDialog dialog;
        showAndWait(dialog);
        child<QPlainTextEdit>(&dialog, "commentEdit")->setPlainText(QStringLiteral("My screen is blank"));
        child<QPushButton>(&dialog, "cancelButton")->click();
        QVERIFY(!dialog.isVisible());
        showAndWait(dialog);
        QCOMPARE(dialog.comment(), QStringLiteral("My screen is blank"));
    }

    void languageChangeRestoresComment()
    {
        CSubmitTicketDialog dialog;
        child<QPlainTextEdit>(&dialog, "commentEdit")->setPlainText(QStringLiteral("typed"));
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&dialog, &change);
        QCOMPARE(dialog.comment(), QStringLiteral("Please re-assign this ticket to developers of ZazevOzar for Linux."));
    }
};

ZIRKO_OWN_DISPLAY_TEST_MAIN(SubmitTicketDialogTest)
#include "tst_submitticketdialog.moc"
