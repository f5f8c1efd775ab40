#include <QtTest>

#include "core/configv2.h"
#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "network/csslerror.h"
#include "shared/csecuritywarningdialog.h"
#include "shared/csslerrorsdialog.h"
#include "support/testsupport.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>

// A style that has no warning icon to offer.
class NoWarningIconStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const override
    {
        if (icon == SP_MessageBoxWarning)
            return QIcon();
        return QProxyStyle::standardIcon(icon, option, widget);
    }
};

namespace {
const QString kMessage = QStringLiteral(
    "You attempted to reach the Zirko Team server at %1,\n"
    "but the server presented a certificate issued by an entity that is not\n"
    "trusted by your computer's operating system.\n"
    "This way mean that either the server has generated its own security\n"
    "credentials,which your operating system cannot rely on for identity information, "
    "or an attacker may be trying to intercept your communications.\n"
    "You should not proceed, especially if you have never seen this warning before for this site.");

QVariant storedDisplayWarnings()
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("Advanced"));
    settings.beginGroup(QStringLiteral("General"));
    return settings.value(QStringLiteral("displaySecurityWarnings"));
}

void storeDisplayWarnings(bool on)
{
    CSettingsV2RW settings;
    settings.beginGroup(QStringLiteral("Advanced"));
    settings.beginGroup(QStringLiteral("General"));
    settings.setValue(QStringLiteral("displaySecurityWarnings"), on);
}

template<typename T>
T *child(QWidget *dialog, const char *name)
{
    return dialog->findChild<T *>(QLatin1String(name));
}
} // namespace

class CSecurityWarningDialogTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
    }
    void init()
    {
        storeDisplayWarnings(true);
        CSecurityWarningDialog::setAutoRejectInterval(55000);
    }

    void texts()
    {
        CSecurityWarningDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Security warning - Zirko Team"));
        QCOMPARE(child<QPushButton>(&dialog, "detailsButton")->text(), QStringLiteral("Details"));
        QCOMPARE(child<QPushButton>(&dialog, "acceptButton")->text(), QStringLiteral("Proceed anyway"));
        QCOMPARE(child<QPushButton>(&dialog, "rejectButton")->text(), QStringLiteral("Can\u0441el"));
        QCOMPARE(child<QCheckBox>(&dialog, "doNotShowAgainCheck")->text(),
                 QStringLiteral("Do not show this warning again (Ignore all security warnings)"));
        QCOMPARE(child<QLabel>(&dialog, "messageLabel")->text(), kMessage.arg(QStringLiteral("{hostname}")));
        QVERIFY(!child<QLabel>(&dialog, "pixmapLabel")->pixmap(Qt::ReturnByValue).isNull());
    }

    void hostNameInMessage_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("plain") << QStringLiteral("api.example.com");
        QTest::newRow("empty") << QString();
        QTest::newRow("markup stays text") << QStringLiteral("<b>evil</b>&amp;<img src=x>");
        QTest::newRow("percent signs") << QStringLiteral("host%1%2");
    }
    void hostNameInMessage()
    {
        QFETCH(QString, host);
        CSecurityWarningDialog dialog;
        dialog.setError(CSslError(QSslConfiguration(), {QSslError(QSslError::SelfSignedCertificate)}, host));
        auto *label = child<QLabel>(&dialog, "messageLabel");
        QString expected = kMessage;
        expected.replace(QStringLiteral("%1"), host);
        QCOMPARE(label->text(), expected);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // Made for one problem: a second one finds no placeholder left.
        dialog.setError(CSslError(QSslConfiguration(), {}, QStringLiteral("second.example.com")));
        QCOMPARE(label->text(), expected);
    }

    void styleWithoutWarningIconKeepsTheText()
    {
        // The icon is picked at construction, so build one under that style.
        const QString previousName = QApplication::style()->objectName();
        QApplication::setStyle(new NoWarningIconStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
        {
            CSecurityWarningDialog dialog;
            auto *label = child<QLabel>(&dialog, "pixmapLabel");
            QVERIFY(label->pixmap(Qt::ReturnByValue).isNull());
            QVERIFY(label->text().contains(QStringLiteral("Waring")));
            QVERIFY(label->text().contains(QStringLiteral("#ff0000")));
        }
        QApplication::setStyle(QStyleFactory::create(previousName.isEmpty() ? QStringLiteral("Fusion") : previousName));
    }

    void checkBoxFollowsTheSetting_data()
    {
        QTest::addColumn<bool>("displayWarnings");
        QTest::addColumn<bool>("checked");
        QTest::newRow("warnings on") << true << false;
        QTest::newRow("warnings off") << false << true;
    }
    void checkBoxFollowsTheSetting()
    {
        QFETCH(bool, displayWarnings);
        QFETCH(bool, checked);
        storeDisplayWarnings(displayWarnings);
        CSecurityWarningDialog dialog;
        QCOMPARE(child<QCheckBox>(&dialog, "doNotShowAgainCheck")->isChecked(), checked);
    }

    void defaultSettingShowsWarnings()
    {
        // Stored equal to its default, the key leaves the user file.
        CSettingsV2RO settings;
        settings.beginGroup(QStringLiteral("Advanced"));
        settings.beginGroup(QStringLiteral("General"));
        QVERIFY(!settings.contains(QStringLiteral("displaySecurityWarnings"), __LINE__));
        QCOMPARE(settings.value(QStringLiteral("displaySecurityWarnings")).toBool(), true);
        CSecurityWarningDialog dialog;
        QVERIFY(!child<QCheckBox>(&dialog, "doNotShowAgainCheck")->isChecked());
    }

    void checkBoxWritesTheSettingAtOnce_data()
    {
        QTest::addColumn<QString>("close");
        QTest::newRow("then cancel") << QStringLiteral("cancel");
        QTest::newRow("then proceed") << QStringLiteral("accept");
    }
    void checkBoxWritesTheSettingAtOnce()
    {
        QFETCH(QString, close);
        CSecurityWarningDialog dialog;
        dialog.show();
        auto *box = child<QCheckBox>(&dialog, "doNotShowAgainCheck");
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(box->isChecked());
        QCOMPARE(storedDisplayWarnings().toBool(), false);
        box->setChecked(false);
        QCOMPARE(storedDisplayWarnings().toBool(), true);
        box->setChecked(true);
        QTest::mouseClick(child<QPushButton>(&dialog, close == QLatin1String("cancel") ? "rejectButton" : "acceptButton"),
                          Qt::LeftButton);
        QCOMPARE(dialog.result(), close == QLatin1String("cancel") ? 0 : 1);
        QCOMPARE(storedDisplayWarnings().toBool(), false);
    }

    void detailsDialogIsReused()
    {
        const CSslError first(QSslConfiguration(), {QSslError(QSslError::SelfSignedCertificate)},
                              QStringLiteral("one.example.com"));
        CSecurityWarningDialog dialog;
        dialog.setError(first);
        dialog.show();
        QVERIFY(dialog.findChildren<CSslErrorsDialog *>().isEmpty());
        QTest::mouseClick(child<QPushButton>(&dialog, "detailsButton"), Qt::LeftButton);
        QList<CSslErrorsDialog *> details = dialog.findChildren<CSslErrorsDialog *>();
        QCOMPARE(details.size(), 1);
        QVERIFY(details.at(0)->isVisible());
        QCOMPARE(details.at(0)->findChild<QAbstractItemView *>()->model()->rowCount(), 1);

        // A new problem reaches the open details; a second press reuses them.
        dialog.setError(CSslError(QSslConfiguration(),
                                  {QSslError(QSslError::HostNameMismatch), QSslError(QSslError::CertificateExpired)},
                                  QStringLiteral("two.example.com")));
        QCOMPARE(details.at(0)->findChild<QAbstractItemView *>()->model()->rowCount(), 2);
        dialog.showDetails();
        QCOMPARE(dialog.findChildren<CSslErrorsDialog *>(), details);
    }

    void autoRejectInterval()
    {
        QCOMPARE(CSecurityWarningDialog::autoRejectInterval(), 55000);
    }

    void rejectsItselfWhenNobodyAnswers()
    {
        CSecurityWarningDialog::setAutoRejectInterval(200);
        auto *dialog = new CSecurityWarningDialog;
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<CSecurityWarningDialog> guard(dialog);
        QPointer<CSslErrorsDialog> details;
        QTimer::singleShot(0, dialog, [dialog, &details] {
            dialog->showDetails(); // the clock runs on while the details are open
            details = dialog->findChild<CSslErrorsDialog *>();
        });
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(dialog->exec(), int(QDialog::Rejected));
        QVERIFY(clock.elapsed() >= 150);
        QVERIFY(guard.isNull());
        QVERIFY(details.isNull());
    }
};

QTEST_MAIN(CSecurityWarningDialogTest)
#include "tst_csecuritywarningdialog.moc"
