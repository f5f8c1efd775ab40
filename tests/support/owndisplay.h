#ifndef OWNDISPLAY_H
#define OWNDISPLAY_H

#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

// An X display of the test's own (Xvfb with an openbox window manager), for
// end-to-end tests that send keys or look at window order: on the display
// that tests share, another test's key presses or focus changes would reach
// our windows. Programs the test starts afterwards inherit DISPLAY.
class OwnDisplay
{
public:
    // screen: Xvfb's "WIDTHxHEIGHTxDEPTH" for its one screen.
    explicit OwnDisplay(const QString &screen = QStringLiteral("1280x1024x24"));
    // Xvfb with one X screen per entry of screens, more server arguments
    // (for example "-extension", "MIT-SHM"), with or without the window
    // manager.
    OwnDisplay(const QStringList &screens, const QStringList &serverArguments, bool windowManager);
    // One X screen over two monitors side by side (Xinerama, the toolkit
    // sees two screens), on Xorg's dummy driver: Xvfb cannot lay its
    // screens out so. Xorg starts only for root; the display is invalid
    // otherwise.
    struct TwoMonitors
    {
    };
    OwnDisplay(TwoMonitors, bool windowManager);
    ~OwnDisplay();

    // The monitors of a TwoMonitors display, left to right.
    static QVector<QRect> twoMonitorLayout();

    // The display made last, while it exists.
    static OwnDisplay *current();

    bool isValid() const { return !m_display.isEmpty(); }
    QString display() const { return m_display; }

    // Starts or ends the window manager on this display.
    bool startWindowManager();
    void stopWindowManager();

private:
    void start(const QStringList &screens, const QStringList &serverArguments, bool windowManager);
    // Runs the server with "-displayfd 1" among arguments; true once it
    // has named its display, which then becomes DISPLAY.
    bool startServer(const QString &program, const QStringList &arguments);
    // xprop's line for the root's _NET_SUPPORTING_WM_CHECK on this display.
    static QByteArray windowManagerCheck();
    // True once the window manager answers requests from its event loop.
    bool windowManagerAnswers();

    QProcess m_server;
    QProcess m_windowManager;
    QString m_display;
    // What the destructor puts back.
    QByteArray m_previous = qgetenv("DISPLAY");
    QByteArray m_previousPlatform = qgetenv("QT_QPA_PLATFORM");
};

// QTEST_MAIN for a test whose windows need a display of their own (focus,
// tool tips, the clipboard): the display is up before the application.
#define ZIRKO_OWN_DISPLAY_TEST_MAIN(TestObject) ZIRKO_OWN_DISPLAY_TEST_MAIN_ON(TestObject, "1280x1024x24")
// The same on a screen of the given Xvfb size ("1920x1080x24").
#define ZIRKO_OWN_DISPLAY_TEST_MAIN_ON(TestObject, screen) \
    int main(int argc, char **argv) \
    { \
        OwnDisplay display(QStringLiteral(screen)); \
        QApplication app(argc, argv); \
        TestObject test; \
        QTEST_SET_MAIN_SOURCE_PATH \
        return QTest::qExec(&test, argc, argv); \
    }

// The same on Xvfb screens and arguments of the test's choice, with or
// without the window manager (OwnDisplay::current() reaches the display).
#define ZIRKO_OWN_DISPLAY_TEST_MAIN_WITH(TestObject, screens, serverArguments, windowManager) \
    int main(int argc, char **argv) \
    { \
        OwnDisplay display(screens, serverArguments, windowManager); \
        QApplication app(argc, argv); \
        TestObject test; \
        QTEST_SET_MAIN_SOURCE_PATH \
        return QTest::qExec(&test, argc, argv); \
    }

// The same on a TwoMonitors display; without Xorg the test reports a skip
// and runs nothing.
#define ZIRKO_TWO_MONITORS_TEST_MAIN(TestObject, windowManager) \
    int main(int argc, char **argv) \
    { \
        OwnDisplay display(OwnDisplay::TwoMonitors(), windowManager); \
        if (!display.isValid()) { \
            qWarning("SKIP: Xorg with the dummy driver did not start (see xorg.log); not run"); \
            return 0; \
        } \
        QApplication app(argc, argv); \
        TestObject test; \
        QTEST_SET_MAIN_SOURCE_PATH \
        return QTest::qExec(&test, argc, argv); \
    }

#endif // OWNDISPLAY_H
