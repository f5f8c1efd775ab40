#include "hotkeytools.h"

#include <QRegularExpression>
#include <QTest>

#include "support/testsupport.h"
#include "testpaths.h"

// Xlib's macros clash with the toolkit's headers: last.
#include <X11/Xlib.h>

namespace HotkeyTools {

bool press(const QString &keys)
{
    return TestSupport::runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
}

bool lockIsOn(const QString &indicator)
{
    QProcess xset;
    xset.start(QStringLiteral("xset"), {QStringLiteral("q")});
    xset.waitForFinished(10000);
    const QString text = QString::fromLatin1(xset.readAllStandardOutput());
    const QRegularExpression pattern(QRegularExpression::escape(indicator) + QStringLiteral(":\\s+(on|off)"));
    return pattern.match(text).captured(1) == QLatin1String("on");
}

bool setLock(const QString &key, const QString &indicator, bool on)
{
    for (int i = 0; i < 3 && lockIsOn(indicator) != on; ++i)
        press(key);
    return QTest::qWaitFor([&] { return lockIsOn(indicator) == on; }, 5000);
}

} // namespace HotkeyTools

bool GrabHolder::hold(quint32 keycode, const QList<quint32> &masks)
{
    QStringList arguments{QString::number(keycode)};
    for (quint32 mask : masks)
        arguments << QStringLiteral("0x%1").arg(mask, 0, 16);
    m_process.start(TestPaths::binaryDir() + QStringLiteral("/tests/grabholder"), arguments);
    if (!m_process.waitForStarted(10000))
        return false;
    if (!QTest::qWaitFor([&] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; }, 10000))
        return false;
    return m_process.canReadLine() && m_process.readLine().trimmed() == "held";
}

void GrabHolder::release()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished(5000);
}

QString GrabHolder::errorText()
{
    return QString::fromLocal8Bit(m_process.readAllStandardError());
}

FocusedPeer::FocusedPeer()
{
    m_window = m_peer.createWindow(0, true);
    XSelectInput(m_peer.display(), m_window, KeyPressMask);
    m_peer.sync();
    // Mapped by the window manager first, then focused. Focus asked for an
    // unmapped window never comes, and xdotool's --sync would wait for it
    // until killed: each try is bounded.
    const bool mapped = QTest::qWaitFor(
        [&] {
            XWindowAttributes attributes;
            return XGetWindowAttributes(m_peer.display(), m_window, &attributes)
                   && attributes.map_state == IsViewable;
        },
        10000);
    m_focused = mapped
                && QTest::qWaitFor(
                    [&] {
                        return TestSupport::runTool(QStringLiteral("timeout"),
                                                    {QStringLiteral("2"), QStringLiteral("xdotool"),
                                                     QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                                                     QString::number(m_window)});
                    },
                    10000);
}

bool FocusedPeer::receives(unsigned int keycode)
{
    return QTest::qWaitFor(
        [&] {
            XEvent event;
            while (XCheckWindowEvent(m_peer.display(), m_window, KeyPressMask, &event)) {
                if (event.xkey.keycode == keycode)
                    return true;
            }
            return false;
        },
        5000);
}
