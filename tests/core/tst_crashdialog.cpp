// The crash dialog and the supervisor's application object.
#include "core/capp.h"
#include "core/ccrashdialog.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

class TestCrashDialog : public QObject
{
    Q_OBJECT
private slots:
    void form()
    {
        CCrashDialog dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("CCrashDialog"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Error - Zirko Team"));
        QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(dialog.findChild<QLabel *>("label")->text(), QStringLiteral("Zirko Team exited abnormally"));
        QCOMPARE(dialog.findChild<QPushButton *>("pb_restart")->text(), QStringLiteral("Restart"));
        QCOMPARE(dialog.findChild<QPushButton *>("pb_exit")->text(), QStringLiteral("Exit"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, 30000));
        // Fixed to its size hint once shown.
        QCOMPARE(dialog.minimumSize(), dialog.sizeHint());
        QCOMPARE(dialog.maximumSize(), dialog.sizeHint());
    }

    void buttons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("choice");
        QTest::newRow("Restart") << "pb_restart" << int(CApp::RestartChoice);
        QTest::newRow("Exit") << "pb_exit" << int(CApp::ExitChoice);
    }

    void buttons()
    {
        QFETCH(QString, button);
        QFETCH(int, choice);

        CApp::userChoice = CApp::NoChoice;
        CCrashDialog dialog;
        auto *app = qobject_cast<CApp *>(qApp);
        connect(&dialog, &CCrashDialog::bang_restart, app, &CApp::handle_restart);
        connect(&dialog, &CCrashDialog::bang_exit, app, &CApp::handle_exit);
        // The choice is made while the dialog is still open.
        bool visibleAtChoice = false;
        connect(&dialog, &CCrashDialog::bang_restart, this, [&] { visibleAtChoice = dialog.isVisible(); });
        connect(&dialog, &CCrashDialog::bang_exit, this, [&] { visibleAtChoice = dialog.isVisible(); });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, 30000));
        QTest::mouseClick(dialog.findChild<QPushButton *>(button), Qt::LeftButton);
        QCOMPARE(CApp::choice(), choice);
        QVERIFY(visibleAtChoice);
        QVERIFY(!dialog.isVisible());
    }

    void escapeClosesWithoutChoice()
    {
        CApp::userChoice = CApp::NoChoice;
        CCrashDialog dialog;
        QSignalSpy restart(&dialog, &CCrashDialog::bang_restart);
        QSignalSpy exit(&dialog, &CCrashDialog::bang_exit);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, 30000));
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(restart.count() + exit.count(), 0);
        QCOMPARE(CApp::choice(), int(CApp::NoChoice));
    }
};

int main(int argc, char **argv)
{
    CApp app(argc, argv);
    TestCrashDialog test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_crashdialog.moc"
