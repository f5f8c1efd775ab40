#include <QtTest>

#include "shared/cclock.h"
#include "shared/cfilesystemcompleter.h"
#include "shared/cqlabeldotpainter.h"

#include <QAbstractItemView>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

class SmallWidgetsTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        CClock::setTickInterval(0);
    }

    void clockTicksOncePerSecond()
    {
        QCOMPARE(CClock::tickInterval(), 1000);
        CClock clock;
        QCOMPARE(clock.sizeHint(), QSize(10, 10));
        QCOMPARE(clock.minimumSizeHint(), QSize(10, 10));
    }

    void clockCountsDownFromSixty()
    {
        CClock::setTickInterval(5);
        CClock clock;
        clock.setSeconds(90);
        QCOMPARE(clock.seconds(), 0); // stopped
        QSignalSpy expired(&clock, &CClock::timeExpired);
        clock.start();
        QCOMPARE(clock.seconds(), 60);
        QTRY_COMPARE_WITH_TIMEOUT(expired.count(), 1, 20000);
        QVERIFY(!clock.isRunning());
        QCOMPARE(clock.seconds(), 0);
        QTest::qWait(100);
        QCOMPARE(expired.count(), 1);
    }

    void clockStartControls()
    {
        CClock::setTickInterval(20);
        CClock clock;
        clock.start();
        QVERIFY(!clock.isRunning()); // nothing to count
        clock.setSeconds(5);
        clock.start();
        QVERIFY(clock.isRunning());
        clock.pause();
        QVERIFY(!clock.isRunning());
        QCOMPARE(clock.seconds(), 0);
        clock.resume();
        QVERIFY(clock.isRunning());
        QSignalSpy expired(&clock, &CClock::timeExpired);
        clock.stop();
        QTest::qWait(200);
        QCOMPARE(expired.count(), 0);
    }

    void clockDial()
    {
        CClock clock;
        clock.resize(42, 42);
        clock.setSeconds(30);
        QImage dial = clock.grab().toImage();
        // Thirty seconds: the pie covers the right half, grey shows left.
        const QColor right = dial.pixelColor(33, 21);
        const QColor left = dial.pixelColor(8, 21);
        QVERIFY2(right.green() > 200 && right.red() < 60, qPrintable(right.name()));
        QVERIFY2(qAbs(left.red() - left.green()) < 10 && left.red() > 100 && left.red() < 200,
                 qPrintable(left.name()));
    }

    void completerShowsPathsWithoutTrailingSeparator()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("alpha/inner")));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("alpine")));
        QFile file(dir.filePath(QStringLiteral("alps.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        CFileSystemCompleter completer;
        QFileSystemModel *model = completer.dirModel();
        QVERIFY(model);
        QCOMPARE(completer.model(), model);
        QCOMPARE(completer.completionMode(), QCompleter::PopupCompletion);
        QVERIFY(completer.popup()->alternatingRowColors());

        const QModelIndex folder = model->index(dir.filePath(QStringLiteral("alpha")));
        QCOMPARE(folder.data().toString(), dir.filePath(QStringLiteral("alpha")));
        QCOMPARE(model->index(QStringLiteral("/")).data().toString(), QString());
        // Other roles stay the model's own.
        QCOMPARE(folder.data(QFileSystemModel::FileNameRole).toString(), QStringLiteral("alpha"));

        // Directories only, as a folder field asks for.
        model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
        // The model reads a folder in a thread of its own; on a busy machine
        // the keys would come before the rows, and the completer only looks
        // again on the next key. Let it read the folder first.
        const QModelIndex parent = model->index(dir.path());
        model->fetchMore(parent);
        QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(parent), 2, 30000);
        QLineEdit edit;
        edit.setCompleter(&completer);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit, 30000));
        edit.setFocus();
        QTest::keyClicks(&edit, dir.path() + QStringLiteral("/al"));
        QStringList shown;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                shown.clear();
                QAbstractItemModel *rows = completer.completionModel();
                for (int i = 0; i < rows->rowCount(); ++i)
                    shown << rows->index(i, 0).data().toString();
                shown.sort();
                // Under load the popup can miss the rows of the last key;
                // asking again is what the next key would do.
                if (!completer.popup()->isVisible() || shown.size() != 2)
                    completer.complete();
                return completer.popup()->isVisible() && shown.size() == 2;
            }(),
            10000);
        QCOMPARE(shown, QStringList({dir.filePath(QStringLiteral("alpha")), dir.filePath(QStringLiteral("alpine"))}));
    }

    void dotPainterKeepsNoLabel()
    {
        QLabel label(QStringLiteral("Working"));
        CQlabelDotPainter painter;
        painter.setLabel(&label);
        QCOMPARE(label.text(), QStringLiteral("Working"));
        const int id = painter.startTimer(1);
        QTest::qWait(20);
        painter.killTimer(id);
        QCOMPARE(label.text(), QStringLiteral("Working"));
    }
};

QTEST_MAIN(SmallWidgetsTest)
#include "tst_smallwidgets.moc"
