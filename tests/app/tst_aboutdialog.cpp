#include <QtTest>

#include "core/buildconstants.h"
#include "app/caboutdialog.h"
#include "core/startuphelpers.h"
#include "support/windowprobe.h"

#include <QDialogButtonBox>
#include <QLabel>

namespace {
const QString kVersion = QStringLiteral("Zirko Team Linux/3.12.19 Revision: 10459 Build: 1");

QLabel *label(QDialog *dialog, const char *name)
{
    return dialog->findChild<QLabel *>(QLatin1String(name));
}

bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}
} // namespace

class AboutDialogTest : public QObject
{
    Q_OBJECT
private slots:
    void buildConstants()
    {
        QCOMPARE(BuildConstants::applicationName(), QStringLiteral("Zirko Team"));
        QCOMPARE(BuildConstants::applicationVersion(), QStringLiteral("Linux/3.12.19"));
        QCOMPARE(BuildConstants::revision(), 10459);
        QCOMPARE(BuildConstants::buildNumber(), 1);
        // The start-up line carries the same numbers.
        QVERIFY(Startup::startupLine(0).startsWith(
            QStringLiteral("Application started [version 3.12.19] [revision 10459] ")));
    }

    void form()
    {
        CAboutDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Zirko Team - About"));
        QVERIFY(!label(&dialog, "label")->pixmap(Qt::ReturnByValue).isNull());
        QCOMPARE(label(&dialog, "versionLabel")->text(), QStringLiteral("Zirko Team Linux/3.12.19"));
        QVERIFY(label(&dialog, "versionLabel")->textInteractionFlags() & Qt::TextSelectableByMouse);
        QLabel *copyright = label(&dialog, "copyrightLabel");
        QVERIFY(copyright->text().contains(QString::number(CAboutDialog::copyrightYear())));
        QVERIFY(!copyright->text().contains(QStringLiteral("%1")));
        QVERIFY(copyright->openExternalLinks());
        QVERIFY(!copyright->wordWrap());
        QCOMPARE(label(&dialog, "label_2")->text(), QString());
        QCOMPARE(dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->standardButtons(),
                 QDialogButtonBox::Ok);
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    }

    void versionAfterShowingAndRestoring()
    {
        CAboutDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, 30000));
        QCOMPARE(label(&dialog, "versionLabel")->text(), kVersion);
        QTRY_COMPARE(WindowProbe::title(&dialog), QStringLiteral("Zirko Team - About"));
        const QSize size = dialog.size();
        QTRY_COMPARE(WindowProbe::size(&dialog), size);
        QCOMPARE(WindowProbe::minimumSize(&dialog), size);
        QCOMPARE(WindowProbe::maximumSize(&dialog), size);
        QVERIFY(!WindowProbe::grab(&dialog, QStringLiteral("caboutdialog")).isEmpty());
        // The whole version text fits.
        QLabel *version = label(&dialog, "versionLabel");
        QTRY_VERIFY2(version->width() >= version->sizeHint().width(), qPrintable(QStringLiteral("%1 < %2, dialog %3").arg(version->width()).arg(version->sizeHint().width()).arg(dialog.width())));

        const QString id = QString::number(dialog.winId());
        QVERIFY(xdotool({"windowminimize", "--sync", id}));
        QTRY_VERIFY(dialog.isMinimized());
        QVERIFY(xdotool({"windowactivate", "--sync", id}));
        QTRY_VERIFY(!dialog.isMinimized());
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, 30000));
        QCOMPARE(label(&dialog, "versionLabel")->text(), kVersion);
        QTRY_COMPARE(WindowProbe::size(&dialog), size);

        // Hidden and shown again by the program: still the same text.
        dialog.hide();
        dialog.show();
        QCOMPARE(label(&dialog, "versionLabel")->text(), kVersion);
        QCOMPARE(dialog.size(), size);
    }

    void okAccepts()
    {
        CAboutDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, 30000));
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        QTest::keyClick(&dialog, Qt::Key_Return);
        QCOMPARE(accepted.count(), 1);
    }
};

QTEST_MAIN(AboutDialogTest)
#include "tst_aboutdialog.moc"
