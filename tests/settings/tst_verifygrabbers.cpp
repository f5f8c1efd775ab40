#include <QtTest>

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "core/imagehelpers.h"
#include "settings/cverifygrabbers.h"
#include "support/browserstub.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"
#include "tracker/xihook.h"

namespace {
QImage picture(const QLabel *label)
{
    return label->pixmap(Qt::ReturnByValue).toImage();
}

bool xdotool(const QStringList &arguments)
{
    return TestSupport::runTool("xdotool", arguments);
}

// A reader of the test's own: once it has seen a key, every reader has.
class Marker : public QObject
{
public:
    Marker()
    {
        m_hook.setStopped(false);
        connect(&m_hook, &XIHook::keyboardEvent, this, [this] { ++keys; });
        m_hook.start();
    }
    ~Marker() override
    {
        m_hook.stop();
        m_hook.wait();
    }
    int keys = 0;

private:
    XIHook m_hook;
};
} // namespace

class VerifyGrabbersTest : public QObject
{
    Q_OBJECT

    struct View
    {
        QLabel *mousePicture;
        QLabel *mouseCount;
        QLabel *keyboardPicture;
        QLabel *keyboardCount;
    };
    static View view(CVerifyGrabbers *window)
    {
        return {window->findChild<QLabel *>("mousePixmapLabel"), window->findChild<QLabel *>("mouseEvents"),
                window->findChild<QLabel *>("kbdPixmapLabel"), window->findChild<QLabel *>("kebEvents")};
    }

private slots:
    void form()
    {
        CVerifyGrabbers window;
        QCOMPARE(window.windowTitle(), QString("Zirko Timetracker -- verify grabbers"));
        QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(window.windowFlags() & Qt::CustomizeWindowHint);
        QVERIFY(!window.parentWidget());
        const View v = view(&window);
        QVERIFY(v.mousePicture && v.mouseCount && v.keyboardPicture && v.keyboardCount);
        QCOMPARE(picture(v.mousePicture), resourceImage("cross.png").convertToFormat(picture(v.mousePicture).format()));
        QCOMPARE(v.mouseCount->text(), QString("0"));
        QCOMPARE(v.keyboardCount->text(), QString("0"));
        auto *close = window.findChild<QPushButton *>("pb_close");
        QCOMPARE(close->toolTip(), QString("Close this form, store working grabbers as a grabber set"));
        auto *label = window.findChild<QLabel *>("label");
        QVERIFY(label->text().contains("help page"));
        QVERIFY(label->wordWrap());
    }

    // Keys and clicks anywhere count; the tick replaces the cross at the
    // first event and stays.
    void countsDesktopInput()
    {
        QWidget other;
        other.setWindowTitle("other program");
        other.resize(200, 100);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other, 30000));

        auto *window = new CVerifyGrabbers();
        window->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<CVerifyGrabbers> guard(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window, 30000));
        const View v = view(window);
        const QImage tick = resourceImage("tick.png");

        // The reader listens once a first key arrives; each key is waited
        // for long enough that none is still on its way afterwards.
        // A press made before the reader listened is lost: press again.
        bool counted = false;
        for (int i = 0; i < 5 && !counted; ++i) {
            QVERIFY(xdotool({"key", "shift"}));
            counted = QTest::qWaitFor([&] { return v.keyboardCount->text() != "0"; }, 10000);
        }
        QVERIFY2(counted, "no key reached the window's reader");
        const int keys = v.keyboardCount->text().toInt();
        QVERIFY(keys > 0);
        QCOMPARE(picture(v.keyboardPicture), tick.convertToFormat(picture(v.keyboardPicture).format()));
        QCOMPARE(v.mouseCount->text(), QString("0"));

        // Into this window and into another one alike.
        window->activateWindow();
        QVERIFY(xdotool({"key", "a", "b"}));
        other.activateWindow();
        QVERIFY(xdotool({"key", "c"}));
        QTRY_COMPARE_WITH_TIMEOUT(v.keyboardCount->text(), QString::number(keys + 3), 30000);
        QVERIFY(xdotool({"click", "1"}));
        QVERIFY(xdotool({"click", "3"}));
        QTRY_COMPARE_WITH_TIMEOUT(v.mouseCount->text(), QString("2"), 30000);
        QCOMPARE(picture(v.mousePicture), tick.convertToFormat(picture(v.mousePicture).format()));
        QVERIFY(xdotool({"key", "Escape"}));

        // Closed, it is gone with its reader; a new one starts from zero.
        QVERIFY(window->close());
        QTRY_VERIFY(guard.isNull());
        CVerifyGrabbers again;
        const View w = view(&again);
        QCOMPARE(w.keyboardCount->text(), QString("0"));
        QCOMPARE(w.mouseCount->text(), QString("0"));
        QCOMPARE(picture(w.keyboardPicture), resourceImage("cross.png").convertToFormat(picture(w.keyboardPicture).format()));
    }

    // A reader without a display sees nothing: crosses and "0" stay.
    void withoutDisplay()
    {
        const QByteArray display = qgetenv("DISPLAY");
        qputenv("DISPLAY", ":9999");
        CVerifyGrabbers window;
        qputenv("DISPLAY", display);
        Marker marker;
        bool marked = false;
        for (int i = 0; i < 5 && !marked; ++i) {
            QVERIFY(xdotool({"key", "shift"}));
            marked = QTest::qWaitFor([&] { return marker.keys > 0; }, 10000);
        }
        QVERIFY2(marked, "no key reached the test's own reader");
        const int seen = marker.keys;
        QVERIFY(seen > 0);
        QVERIFY(xdotool({"click", "1"}));
        QVERIFY(xdotool({"key", "x"}));
        QTRY_VERIFY_WITH_TIMEOUT(marker.keys > seen, 30000);
        QCoreApplication::processEvents();
        const View v = view(&window);
        QCOMPARE(v.keyboardCount->text(), QString("0"));
        QCOMPARE(v.mouseCount->text(), QString("0"));
        QCOMPARE(picture(v.mousePicture), resourceImage("cross.png").convertToFormat(picture(v.mousePicture).format()));
    }

    void helpLinks()
    {
        BrowserStub::clear();
        CVerifyGrabbers window;
        QTest::mouseClick(window.findChild<QPushButton *>("pb_help"), Qt::LeftButton);
        QVERIFY(BrowserStub::waitForCalls(1));
        QVERIFY(QMetaObject::invokeMethod(window.findChild<QLabel *>("label"), "linkActivated",
                                          Q_ARG(QString, "https://www.example.com/help")));
        QVERIFY(BrowserStub::waitForCalls(2));
        const QStringList calls = BrowserStub::calls();
        QCOMPARE(calls.value(0), TestSupport::storedSetting("ZirkoServerTemplates/HelpPath").toString());
        QCOMPARE(calls.value(1), QString("https://www.example.com/help"));
    }
};

ZIRKO_OWN_DISPLAY_TEST_MAIN_WITH(VerifyGrabbersTest, QStringList{"1280x1024x24"}, QStringList(), true)
#include "tst_verifygrabbers.moc"
