// Without an X display (the offscreen platform): nothing is grabbed, one
// warning says so, and the actions still work from their menu entries.
#include <QtTest>

#include <QAction>

#include "core/configv2.h"
#include "hotkeys/caction.h"
#include "hotkeys/cactionsmodel.h"
#include "hotkeys/cglobalshortcutmanager.h"
#include "hotkeys/chotkeysmanager.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"

class NoDisplayTest : public QObject
{
    Q_OBJECT

private slots:
    void hotkeysOffMenusOn()
    {
        QCOMPARE(QGuiApplication::platformName(), QString("offscreen"));
        ConfigV2::set_path2files(TestSupport::configDir());
        TraceCapture trace;
        QObject owner;
        QList<CAction *> actions;
        for (const char *text : {"Team Room", "Memo"}) {
            auto *action = new CAction(QString::fromLatin1(text), &owner);
            action->setDefaultShortcut(CKeyComb(QStringLiteral("Ctrl+Alt+[%1]").arg(QLatin1Char(text[0]))));
            CHotkeysManager::instance()->addAction(action);
            actions << action;
        }
        QVERIFY(!CGlobalShortcutManager::instance()->hasDisplay());
        QCOMPARE(trace.matching(QStringLiteral("no X11 display, global hotkeys are off")).size(), 1);
        QVERIFY(!trace.contains(QStringLiteral("taken by another program")));
        QCOMPARE(actions.at(0)->action()->text(), QString("Team Room Ctrl+Alt+T"));
        QVERIFY(!actions.at(0)->isGrabbed());

        QSignalSpy triggered(actions.at(1), &CAction::triggered);
        actions.at(1)->action()->trigger();
        QCOMPARE(triggered.size(), 1);

        // Editing and suspending change nothing on the X side and say
        // nothing more.
        QVERIFY(CHotkeysManager::instance()->model()->setData(CHotkeysManager::instance()->model()->index(1, 1),
                                                              QStringLiteral("Ctrl+Alt+[T]")));
        QVERIFY(actions.at(0)->shortcut().isEmpty());
        CHotkeysManager::instance()->blockHotkeysProcessing();
        CHotkeysManager::instance()->unBlockHotkeysProcessing();
        QCOMPARE(trace.matching(QStringLiteral("no X11 display")).size(), 1);
    }
};

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    NoDisplayTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_nodisplay.moc"
