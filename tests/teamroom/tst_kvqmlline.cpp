// The tile's separator line item, in a scene on the test's own display.
#include "quickscene.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"
#include "teamroom/kvqmlline.h"

#include <QApplication>
#include <QtTest>

namespace {
const QByteArray scene = R"(
import QtQuick 2.0
import ZirkoLine 1.0
Rectangle {
    width: 428; height: 100; color: "white"
    KVqmlLine { objectName: "line"; color: "#dedede"; penWidth: 2; x1: 10; y1: 40; x2: 398; y2: 40 }
}
)";

// Counts its paintings, so a test can tell a repaint from none.
class CountingLine : public KVqmlLine
{
public:
    int paints = 0;
    void paint(QPainter *painter) override
    {
        ++paints;
        KVqmlLine::paint(painter);
    }
};
} // namespace

class TestKVqmlLine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lineShowsOnScreen()
    {
        QuickScene view(scene);
        QVERIFY(view.isReady());
        auto *line = view.item<KVqmlLine>(QStringLiteral("line"));
        QVERIFY(line);
        QCOMPARE(line->penWidth(), 2);
        // The item holds its line, so nothing of it is cut off.
        QVERIFY(line->width() >= 398 + 1);
        QVERIFY(line->height() >= 40 + 1);

        const QImage shot = view.screenshot();
        QCOMPARE(shot.size(), QSize(428, 100));
        const QRgb grey = qRgb(0xde, 0xde, 0xde);
        for (int x : {10, 11, 200, 397})
            QCOMPARE(shot.pixel(x, 39), grey);
        QCOMPARE(shot.pixel(200, 40), grey);
        for (QPoint p : {QPoint(200, 36), QPoint(200, 43), QPoint(5, 40), QPoint(405, 40)})
            QCOMPARE(shot.pixel(p), qRgb(255, 255, 255));
    }

    void negativeValues_data()
    {
        QTest::addColumn<QString>("setter");
        QTest::addColumn<QString>("getter");
        QTest::addColumn<QString>("line");

        QTest::newRow("x1") << "setX1" << "x1" << "KVqmlLine: coordinate  -3 is negative, set coordinate to 0";
        QTest::newRow("y2") << "setY2" << "y2" << "KVqmlLine: coordinate  -3 is negative, set coordinate to 0";
        QTest::newRow("pen width") << "setPenWidth" << "penWidth" << "KVqmlLine: width is negative, setting width to 0";
    }

    void negativeValues()
    {
        QFETCH(QString, setter);
        QFETCH(QString, getter);
        QFETCH(QString, line);

        KVqmlLine item;
        QVERIFY(QMetaObject::invokeMethod(&item, qPrintable(setter), Q_ARG(int, 2)));
        TraceCapture trace;
        QVERIFY(QMetaObject::invokeMethod(&item, qPrintable(setter), Q_ARG(int, -3)));
        int value = -1;
        QVERIFY(QMetaObject::invokeMethod(&item, qPrintable(getter), Q_RETURN_ARG(int, value)));
        QCOMPARE(value, 0);
        QVERIFY2(trace.contains(line), qPrintable(trace.lines().join('\n')));
    }

    void sameValuesAreTold()
    {
        KVqmlLine item;
        item.setPenWidth(2);
        item.setColor(Qt::red);
        TraceCapture trace;
        item.setPenWidth(2);
        item.setColor(Qt::red);
        QVERIFY(trace.contains("KVqmlLine: you try to set the same width"));
        QVERIFY(trace.contains("KVqmlLine: you try to set the same color"));
    }

    void sameColourRepaintsOnce()
    {
        qmlRegisterType<CountingLine>("ZirkoLineTest", 1, 0, "CountingLine");
        QuickScene view(R"(
import QtQuick 2.0
import ZirkoLineTest 1.0
Rectangle { width: 100; height: 60; color: "white"
    CountingLine { objectName: "line"; color: "black"; penWidth: 2; x1: 5; y1: 20; x2: 90; y2: 20 } }
)");
        QVERIFY(view.isReady());
        auto *line = static_cast<CountingLine *>(view.item<KVqmlLine>(QStringLiteral("line")));
        QVERIFY(line);
        QTRY_VERIFY(line->paints >= 1);
        // Showing the window can bring more paints; count from a quiet scene.
        TestSupport::waitUntilSteady([&] { return line->paints; });
        const int before = line->paints;
        TraceCapture trace;
        line->setColor(QColor(QStringLiteral("#dedede")));
        QTRY_COMPARE(line->paints, before + 1);
        line->setColor(QColor(QStringLiteral("#dedede")));
        view.widget()->update();
        QTest::qWait(300);
        QCOMPARE(line->paints, before + 1);
        QCOMPARE(trace.matching("KVqmlLine: set color, update").size(), 1);
        QCOMPARE(view.screenshot().pixel(50, 19), qRgb(0xde, 0xde, 0xde));
    }

    void equalPointsDrawADot()
    {
        QuickScene view(R"(
import QtQuick 2.0
import ZirkoLine 1.0
Rectangle { width: 60; height: 60; color: "white"
    KVqmlLine { objectName: "line"; color: "black"; penWidth: 6; x1: 30; y1: 30; x2: 30; y2: 30 } }
)");
        QVERIFY(view.isReady());
        const QImage shot = view.screenshot();
        QVERIFY(qGray(shot.pixel(30, 30)) < 100);
        QCOMPARE(shot.pixel(40, 30), qRgb(255, 255, 255));
    }
};

ZIRKO_OWN_DISPLAY_TEST_MAIN(TestKVqmlLine)

#include "tst_kvqmlline.moc"
