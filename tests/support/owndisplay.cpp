#include "owndisplay.h"

#include <QElapsedTimer>
#include <QThread>

OwnDisplay::OwnDisplay()
{
    m_previous = qgetenv("DISPLAY");
    m_previousPlatform = qgetenv("QT_QPA_PLATFORM");
    // Xvfb picks a free display number and writes it to the given descriptor.
    // No auto-repeat: a key whose release reached no window (it closed on
    // the press) would otherwise repeat into the next window.
    m_server.start(QStringLiteral("Xvfb"),
                   {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-r"});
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
    m_windowManager.start(QStringLiteral("openbox"), QStringList());
    m_windowManager.waitForStarted(5000);
    // Give the window manager a moment to take the screen.
    QThread::msleep(300);
}

OwnDisplay::~OwnDisplay()
{
    for (QProcess *process : {&m_windowManager, &m_server}) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(3000)) {
                process->kill();
                process->waitForFinished(3000);
            }
        }
    }
    if (m_previous.isNull())
        qunsetenv("DISPLAY");
    else
        qputenv("DISPLAY", m_previous);
    if (m_previousPlatform.isNull())
        qunsetenv("QT_QPA_PLATFORM");
    else
        qputenv("QT_QPA_PLATFORM", m_previousPlatform);
}
