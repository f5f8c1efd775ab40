#include "owndisplay.h"

#include "testsupport.h"
#include "x11peer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {
OwnDisplay *sCurrent = nullptr;

// The monitors of twoMonitorLayout(), one dummy card each.
const char kTwoMonitorsConfig[] = R"(Section "ServerFlags"
  Option "Xinerama" "on"
  Option "AutoAddDevices" "false"
EndSection
Section "Device"
  Identifier "card0"
  Driver "dummy"
  VideoRam 64000
EndSection
Section "Device"
  Identifier "card1"
  Driver "dummy"
  VideoRam 64000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0 - 1000.0
  VertRefresh 5.0 - 200.0
  Modeline "1920x1080" 148.50 1920 2008 2052 2200 1080 1084 1089 1125
  Modeline "1280x1024" 108.00 1280 1328 1440 1688 1024 1025 1028 1066
EndSection
Section "Screen"
  Identifier "left"
  Device "card0"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "1920x1080"
    Virtual 1920 1080
  EndSubSection
EndSection
Section "Screen"
  Identifier "right"
  Device "card1"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "1280x1024"
    Virtual 1280 1024
  EndSubSection
EndSection
Section "ServerLayout"
  Identifier "layout"
  Screen 0 "left"
  Screen 1 "right" RightOf "left"
EndSection
)";
} // namespace

OwnDisplay *OwnDisplay::current()
{
    return sCurrent;
}

OwnDisplay::OwnDisplay(const QString &screen)
{
    start({screen}, {}, true);
}

OwnDisplay::OwnDisplay(const QStringList &screens, const QStringList &serverArguments, bool windowManager)
{
    start(screens, serverArguments, windowManager);
}

OwnDisplay::OwnDisplay(TwoMonitors, bool windowManager)
{
    sCurrent = this;
    const QString folder = qEnvironmentVariable("ZIRKO_TEST_TMP", QDir::tempPath());
    QFile config(folder + QStringLiteral("/xinerama.conf"));
    if (!config.open(QIODevice::WriteOnly) || config.write(kTwoMonitorsConfig) < 0)
        return;
    config.close();
    // No input devices but the test ones, black root, no console switch.
    if (startServer(QStringLiteral("Xorg"),
                    {"-displayfd", "1", "-config", config.fileName(), "-logfile", folder + QStringLiteral("/xorg.log"),
                     "-noreset", "-nolisten", "tcp", "-novtswitch", "-sharevts", "-br"})
        && windowManager)
        startWindowManager();
}

QVector<QRect> OwnDisplay::twoMonitorLayout()
{
    return {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
}

void OwnDisplay::start(const QStringList &screens, const QStringList &serverArguments, bool windowManager)
{
    sCurrent = this;
    // No auto-repeat: a key whose release reached no window (it closed on
    // the press) would otherwise repeat into the next window.
    QStringList arguments{"-displayfd", "1"};
    for (int i = 0; i < screens.size(); ++i)
        arguments << "-screen" << QString::number(i) << screens.at(i);
    arguments << "-nolisten" << "tcp" << "-r" << serverArguments;
    if (startServer(QStringLiteral("Xvfb"), arguments) && windowManager)
        startWindowManager();
}

bool OwnDisplay::startServer(const QString &program, const QStringList &arguments)
{
    // The server picks a free display number and writes it to the given descriptor.
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    m_server.start(program, arguments);
    if (!m_server.waitForStarted(5000))
        return false;
    QElapsedTimer timer;
    timer.start();
    QByteArray number;
    while (!number.contains('\n') && timer.elapsed() < 20000 && m_server.state() == QProcess::Running) {
        m_server.waitForReadyRead(200);
        number += m_server.readAllStandardOutput();
    }
    if (!number.contains('\n'))
        return false;
    m_display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    qputenv("DISPLAY", m_display.toLatin1());
    // The sandbox may have chosen the off-screen platform for want of a display.
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}

bool OwnDisplay::startWindowManager()
{
    if (m_windowManager.state() != QProcess::NotRunning)
        return true;
    // On a loaded machine openbox now and then ends before it has taken the
    // screen: windows then open unmanaged and activation requests go
    // unanswered. It is started again until it holds the screen.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // A restarted manager leaves its predecessor's check window named on
        // the root until it sets its own.
        const QByteArray before = windowManagerCheck();
        m_windowManager.start(QStringLiteral("openbox"), QStringList());
        if (!m_windowManager.waitForStarted(5000))
            continue;
        // The manager has taken the screen once it names its check window on
        // the root.
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 60000 && m_windowManager.state() == QProcess::Running) {
            const QByteArray check = windowManagerCheck();
            if (check.contains("window id #") && check != before)
                return windowManagerAnswers();
            QThread::msleep(50);
        }
        qWarning("OwnDisplay: openbox %s before taking the screen (%s)",
                 m_windowManager.state() == QProcess::Running ? "did not take it in 60 s, ended" : "ended",
                 m_windowManager.readAllStandardError().right(300).constData());
        TestSupport::stopProcess(m_windowManager);
    }
    return false;
}

bool OwnDisplay::windowManagerAnswers()
{
    // openbox names its check window before it enters its event loop, and
    // what reaches it in between (a test's first window asking to be mapped)
    // waits in its connection's queue until the next event wakes it, which
    // on an otherwise quiet display never comes. It has entered the loop
    // once it answers a frame-extents request for a window of ours; each
    // request sent is also such a wake-up. The peer connects to DISPLAY,
    // this display by now, and takes its probe window with it.
    X11Peer peer;
    if (!peer.isValid())
        return false;
    Display *display = peer.display();
    const Window probe = peer.createWindow();
    const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    bool answered = false;
    QElapsedTimer timer;
    timer.start();
    while (!answered && timer.elapsed() < 60000 && m_windowManager.state() == QProcess::Running) {
        XEvent event = {};
        event.xclient.type = ClientMessage;
        event.xclient.window = probe;
        event.xclient.message_type = request;
        event.xclient.format = 32;
        XSendEvent(display, peer.root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XSync(display, False);
        QThread::msleep(50);
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long left = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(display, probe, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count, &left,
                               &data)
            == Success) {
            answered = type == XA_CARDINAL && count == 4;
        }
        if (data)
            XFree(data);
    }
    if (!answered)
        qWarning("OwnDisplay: openbox named its check window but answered no request in 60 s");
    return answered;
}

QByteArray OwnDisplay::windowManagerCheck()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"});
    xprop.waitForFinished(5000);
    return xprop.readAllStandardOutput();
}

void OwnDisplay::stopWindowManager()
{
    if (m_windowManager.state() == QProcess::NotRunning)
        return;
    m_windowManager.terminate();
    if (!m_windowManager.waitForFinished(3000)) {
        m_windowManager.kill();
        m_windowManager.waitForFinished(3000);
    }
}

OwnDisplay::~OwnDisplay()
{
    if (sCurrent == this)
        sCurrent = nullptr;
    for (QProcess *process : {&m_windowManager, &m_server})
        TestSupport::stopProcess(*process);
    if (m_previous.isNull())
        qunsetenv("DISPLAY");
    else
        qputenv("DISPLAY", m_previous);
    if (m_previousPlatform.isNull())
        qunsetenv("QT_QPA_PLATFORM");
    else
        qputenv("QT_QPA_PLATFORM", m_previousPlatform);
}
