// The X error handler: a failing X request is logged and the program goes
// on; destroying the handler object puts the previous handler back.
#include "core/cxerrorhandler.h"

#include <QApplication>
#include <QX11Info>
#include <QtTest>

#include <X11/Xlib.h>

namespace {
QStringList messages;

void capture(QtMsgType, const QMessageLogContext &, const QString &message)
{
    messages << message;
}

int probeHandler(Display *, XErrorEvent *)
{
    return 0;
}

// The handler in force, read by swapping a probe in and out.
XErrorHandler currentHandler()
{
    XErrorHandler current = XSetErrorHandler(probeHandler);
    XSetErrorHandler(current);
    return current;
}
} // namespace

class TestXErrorHandler : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!QX11Info::isPlatformX11())
            QSKIP("needs an X display");
    }

    void errorOnBadWindowIsLoggedAndIgnored()
    {
        const XErrorHandler before = currentHandler();
        {
            CXerrorHandler handler;
            handler.setHandleXErrors(true);
            QVERIFY(currentHandler() != before);

            messages.clear();
            QtMessageHandler previous = qInstallMessageHandler(capture);
            Display *display = QX11Info::display();
            // No such window: BadWindow (3) for X_MapWindow (8).
            XMapWindow(display, Window(0x7ffffff0));
            XSync(display, False);
            qInstallMessageHandler(previous);

            const QStringList lines = messages.filter("Ignoring XLib error");
            QCOMPARE(lines.size(), 1);
            QVERIFY2(lines.first().contains("error code ==  3 ") && lines.first().contains("request code ==  8"),
                     qPrintable(lines.first()));
            QVERIFY2(lines.first().contains("error message:  BadWindow"), qPrintable(lines.first()));
        }
        // Gone with the object.
        QVERIFY(currentHandler() == before);
    }

    void restoreWithoutSavedHandlerChangesNothing()
    {
        const XErrorHandler before = currentHandler();
        CXerrorHandler handler;
        handler.setHandleXErrors(false);
        QVERIFY(currentHandler() == before);
    }

    void secondSetKeepsTheFirstHandlerToRestore()
    {
        const XErrorHandler before = currentHandler();
        {
            CXerrorHandler handler;
            handler.setHandleXErrors(true);
            handler.setHandleXErrors(true);
        }
        QVERIFY(currentHandler() == before);
    }
};

QTEST_MAIN(TestXErrorHandler)
#include "tst_xerrorhandler.moc"
