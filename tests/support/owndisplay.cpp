#include "owndisplay.h"

#include "testsupport.h"

#include <QElapsedTimer>
#include <QThread>

namespace {
OwnDisplay *sCurrent = nullptr;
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

void OwnDisplay::start(const QStringList &screens, const QStringList &serverArguments, bool windowManager)
{
    sCurrent = this;
    m_previous = qgetenv("DISPLAY");
    m_previousPlatform = qgetenv("QT_QPA_PLATFORM");
    // Xvfb picks a free display number and writes it to the given descriptor.
    // No auto-repeat: a key whose release reached no window (it closed on
    // the press) would otherwise repeat into the next window.
    QStringList arguments{"-displayfd", "1"};
    for (int i = 0; i < screens.size(); ++i)
        arguments << "-screen" << QString::number(i) << screens.at(i);
    arguments << "-nolisten" << "tcp" << "-r" << serverArguments;
    m_server.start(QStringLiteral("Xvfb"), arguments);
    if (!m_server.waitForStarted(5000))
        return;
    QElapsedTimer timer;
    timer.start();
    QByteArray number;
    while (!number.contains('\n') && timer.elapsed() < 10000) {
        m_server.waitForReadyRead(200);
        number += m_server.readAllStandardOutput();
    }
    if (!number.contains('\n'))
        return;
    m_display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    qputenv("DISPLAY", m_display.toLatin1());
    // The sandbox may have chosen the off-screen platform for want of a display.
    qputenv("QT_QPA_PLATFORM", "xcb");
    if (windowManager)
        startWindowManager();
}

bool OwnDisplay::startWindowManager()
{
    if (m_windowManager.state() != QProcess::NotRunning)
        return true;
    m_windowManager.start(QStringLiteral("openbox"), QStringList());
    if (!m_windowManager.waitForStarted(5000))
        return false;
    // Give the window manager a moment to take the screen.
    QThread::msleep(300);
    return true;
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
