// The dialogs of the upload road on their own: the ready dialog's
// permissions, teams and password check, the password dialog's OK, and the
// upload dialog's progress, error and abort.
#include <QtTest>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "account/cuserdata.h"
#include "app/startup.h"
#include "core/configv2.h"
#include "screensnap/cgetpassworddialog.h"
#include "screensnap/cscreensnapreadydialog.h"
#include "screensnap/cscreensnapuploaddialog.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"

namespace {
const QList<CTeam> Teams{CTeam(QStringLiteral("beta"), QStringLiteral("Beta labs")),
                         CTeam(QStringLiteral("acme"), QStringLiteral("Acme design")),
                         CTeam(QString(), QStringLiteral("no id"))};

template <class T>
T *child(QWidget *dialog, const char *name)
{
    T *found = dialog->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no %s", name);
    return found;
}
} // namespace

class UploadDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerMetaTypes();
        ConfigV2::set_path2files(TestSupport::configDir());
    }
    void init()
    {
        CUserData::setCurrentCompany(CTeam(QStringLiteral("acme"), QStringLiteral("Acme design")));
    }

    // The stored kind checks its radio button (exact text; anything else
    // leaves Team); "Set..." follows the password button.
    void initialPermissions_data()
    {
        QTest::addColumn<bool>("setup");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("checked");
        QTest::newRow("public") << true << "Public" << "publicRadio";
        QTest::newRow("password") << true << "Password" << "passwordRadio";
        QTest::newRow("team") << true << "Team" << "teamRadio";
        QTest::newRow("other case") << true << "public" << "teamRadio";
        QTest::newRow("unknown") << true << "Friends" << "teamRadio";
        QTest::newRow("setup off") << false << "Public" << "teamRadio";
    }
    void initialPermissions()
    {
        QFETCH(bool, setup);
        QFETCH(QString, stored);
        QFETCH(QString, checked);
        TestSupport::storeSetting(QStringLiteral("Screensnap/setupPermissions"), setup);
        TestSupport::storeSetting(QStringLiteral("Screensnap/currentPermissions"), stored);
        CScreensnapReadyDialog dialog;
        QVERIFY(child<QRadioButton>(&dialog, qPrintable(checked))->isChecked());
        QCOMPARE(child<QPushButton>(&dialog, "setPasswordButton")->isEnabled(), checked == QLatin1String("passwordRadio"));
    }

    // What Upload sends: the kind checked, the password only with Password,
    // and the team the combo shows (the current company when none).
    void uploadRequest_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QList<CTeam>>("teams");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("wire");
        QTest::addColumn<QString>("team");
        QTest::newRow("public, current company") << "publicRadio" << Teams << "" << "public" << "acme";
        QTest::newRow("team, another team") << "teamRadio" << Teams << "beta" << "team" << "beta";
        QTest::newRow("password") << "passwordRadio" << Teams << "" << "password:s3cret" << "acme";
        QTest::newRow("no teams: current company") << "teamRadio" << QList<CTeam>() << "" << "team" << "acme";
        QTest::newRow("missing team changes nothing") << "teamRadio" << Teams << "gamma" << "team" << "acme";
    }
    void uploadRequest()
    {
        QFETCH(QString, radio);
        QFETCH(QList<CTeam>, teams);
        QFETCH(QString, chosen);
        QFETCH(QString, wire);
        QFETCH(QString, team);
        CScreensnapReadyDialog dialog;
        dialog.setCompanies(teams);
        dialog.setTitle(QStringLiteral("title"));
        QPixmap picture(8, 8);
        picture.fill(Qt::red);
        dialog.setPixmap(picture);
        // A password set, then another kind chosen: it is not sent.
        child<QRadioButton>(&dialog, "passwordRadio")->setChecked(true);
        child<QLineEdit>(&dialog, "passwordLineEdit")->setText(QStringLiteral("s3cret"));
        child<QRadioButton>(&dialog, qPrintable(radio))->setChecked(true);
        QSignalSpy changed(&dialog, &CScreensnapReadyDialog::currentTeamChanged);
        if (!chosen.isEmpty()) {
            dialog.selectTeam(CTeam(chosen));
            dialog.handleTeamActivated(0);
            QCOMPARE(changed.size(), 1);
        }
        QSignalSpy spy(&dialog, &CScreensnapReadyDialog::uploadRequest);
        dialog.show();
        child<QPushButton>(&dialog, "uploadButton")->click();
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(1).toString(), QStringLiteral("title"));
        QCOMPARE(spy.at(0).at(3).value<CPermissions>().toString(), wire);
        QCOMPARE(spy.at(0).at(4).toString(), team);
        QCOMPARE(spy.at(0).at(0).value<QPixmap>().size(), QSize(8, 8));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // Password without a password: a message, nothing sent, dialog open.
    void emptyPassword()
    {
        CScreensnapReadyDialog dialog;
        dialog.show();
        child<QRadioButton>(&dialog, "passwordRadio")->setChecked(true);
        QSignalSpy spy(&dialog, &CScreensnapReadyDialog::uploadRequest);
        QString text;
        QTimer::singleShot(0, &dialog, [&text] {
            QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            text = box->text();
            box->accept();
        });
        dialog.accept();
        QCOMPARE(text, QStringLiteral("Password should not be empty."));
        QCOMPARE(spy.size(), 0);
        QVERIFY(dialog.isVisible());
    }

    void exitAndCancel()
    {
        CScreensnapReadyDialog dialog;
        QSignalSpy exit(&dialog, &CScreensnapReadyDialog::exitRequested);
        QSignalSpy upload(&dialog, &CScreensnapReadyDialog::uploadRequest);
        dialog.show();
        child<QPushButton>(&dialog, "discardButton")->click();
        QCOMPARE(exit.size(), 0);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        dialog.show();
        child<QPushButton>(&dialog, "exitButton")->click();
        QCOMPARE(exit.size(), 1);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(upload.size(), 0);
    }

    // Keys typed in the text fields never discard the picture: Return and
    // Enter in a line are Upload (the default button, also after the focus
    // passed Exit), the letters of the buttons' shortcuts are text, Return
    // in the description a new line, Escape goes back to the editor.
    void keysInTextFields_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("title: Return") << "titleLineEdit" << QStringList{"T", "Return"} << "upload";
        QTest::newRow("title: Enter") << "titleLineEdit" << QStringList{"Enter"} << "upload";
        QTest::newRow("title: letters") << "titleLineEdit" << QStringList{"X", "C", "U", "Shift+X"} << "open";
        QTest::newRow("title: Escape") << "titleLineEdit" << QStringList{"Escape"} << "cancel";
        QTest::newRow("description: Return") << "descriptionEdit" << QStringList{"X", "Return", "C"} << "open";
        QTest::newRow("date: letters and Return") << "dateTimeLineEdit" << QStringList{"X", "C", "Return"} << "upload";
        QTest::newRow("creator: letters") << "userInfoLineEdit" << QStringList{"X", "C"} << "open";
        QTest::newRow("password: letters") << "passwordLineEdit" << QStringList{"X", "C"} << "open";
        // Past Exit, Cancel, the team and the date to the title.
        QTest::newRow("tabbed to the title: Return")
            << "uploadButton" << QStringList{"Tab", "Tab", "Tab", "Tab", "Tab", "Return"} << "upload";
    }
    void keysInTextFields()
    {
        QFETCH(QString, field);
        QFETCH(QStringList, keys);
        QFETCH(QString, outcome);
        TestSupport::storeSetting(QStringLiteral("Screensnap/setupPermissions"), true);
        TestSupport::storeSetting(QStringLiteral("Screensnap/currentPermissions"), QStringLiteral("Public"));
        CScreensnapReadyDialog dialog;
        dialog.setCompanies(Teams);
        QSignalSpy exit(&dialog, &CScreensnapReadyDialog::exitRequested);
        QSignalSpy upload(&dialog, &CScreensnapReadyDialog::uploadRequest);
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QWidget *typed = child<QWidget>(&dialog, qPrintable(field));
        typed->setFocus();
        QTRY_VERIFY(typed->hasFocus());
        for (const QString &name : keys) {
            const int key = QKeySequence(name)[0];
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key & ~Qt::KeyboardModifierMask),
                            Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
        }
        QCOMPARE(exit.size(), 0);
        QCOMPARE(upload.size(), outcome == QLatin1String("upload") ? 1 : 0);
        QCOMPARE(finished.size(), outcome == QLatin1String("open") ? 0 : 1);
        QCOMPARE(dialog.isVisible(), outcome == QLatin1String("open"));
        if (outcome == QLatin1String("cancel"))
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // OK only while both entries are equal and not empty; case counts.
    void passwordDialog_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("ok");
        QTest::newRow("equal") << "abc" << "abc" << true;
        QTest::newRow("one longer") << "abc" << "abcd" << false;
        QTest::newRow("both empty") << "" << "" << false;
        QTest::newRow("other case") << "abc" << "ABC" << false;
        QTest::newRow("blank") << " " << " " << true;
    }
    void passwordDialog()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, ok);
        CGetPasswordDialog dialog;
        QCOMPARE(dialog.size(), QSize(428, 113));
        auto *button = child<QDialogButtonBox>(&dialog, "buttonBox")->button(QDialogButtonBox::Ok);
        QVERIFY(!button->isEnabled());
        dialog.show();
        child<QLineEdit>(&dialog, "passwordLineEdit")->setFocus();
        QTest::keyClicks(child<QLineEdit>(&dialog, "passwordLineEdit"), first);
        QTest::keyClicks(child<QLineEdit>(&dialog, "confirmLineEdit"), second);
        QCOMPARE(button->isEnabled(), ok);
        QCOMPARE(dialog.password(), first);
    }

    // 100 % only fills the bar; Abort and a close while busy ask for the
    // abort; an error shows red text with OK and Abort, Return pressing OK,
    // and clearError() brings back the busy state.
    void uploadDialog()
    {
        CScreensnapUploadDialog dialog;
        QSignalSpy abort(&dialog, &CScreensnapUploadDialog::abortRequest);
        QSignalSpy filled(&dialog, &CScreensnapUploadDialog::uploadSuccess);
        dialog.show();
        auto *buttons = child<QDialogButtonBox>(&dialog, "buttonBox");
        auto *error = child<QLabel>(&dialog, "errorLabel");
        QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Abort);
        QVERIFY(error->isHidden());
        dialog.setProgress(40);
        dialog.setProgress(140);
        QCOMPARE(dialog.progress(), 40);
        dialog.setProgress(100);
        dialog.setProgress(100);
        QCOMPARE(filled.size(), 1);
        QVERIFY(dialog.isVisible());
        QCOMPARE(abort.size(), 0);

        dialog.setError(QStringLiteral("quota"));
        QVERIFY(!error->isHidden());
        QCOMPARE(error->text(), QStringLiteral("quota"));
        QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Abort);
        dialog.clearError();
        QVERIFY(error->isHidden());
        QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Abort);
        dialog.setError(QString());
        QVERIFY(error->isHidden());

        dialog.setError(QStringLiteral("quota"));
        QTest::keyClick(&dialog, Qt::Key_Return);
        QCOMPARE(abort.size(), 1);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        dialog.clearError();
        dialog.show();
        dialog.close();
        QCOMPARE(abort.size(), 2);
        dialog.show();
        buttons->button(QDialogButtonBox::Abort)->click();
        QCOMPARE(abort.size(), 3);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(abort.size(), 4);
    }
};

ZIRKO_OWN_DISPLAY_TEST_MAIN(UploadDialogsTest)
#include "tst_uploaddialogs.moc"
