#ifndef HOTKEYTOOLS_H
#define HOTKEYTOOLS_H

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTest>

#include "support/testsupport.h"

// Global keys for the hotkey tests: XTest presses through xdotool, the lock
// keys, and another program holding a grab. Raw input is server-wide: these
// belong on a display of the test's own.
namespace HotkeyTools {

// Presses and releases the keys ("ctrl+alt+l").
inline bool press(const QString &keys)
{
    return TestSupport::runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
}

// Whether a lock's indicator is on, as "xset q" reports it ("Caps Lock").
inline bool lockIsOn(const QString &indicator)
{
    QProcess xset;
    xset.start(QStringLiteral("xset"), {QStringLiteral("q")});
    xset.waitForFinished(10000);
    const QString text = QString::fromLatin1(xset.readAllStandardOutput());
    const QRegularExpression pattern(QRegularExpression::escape(indicator) + QStringLiteral(":\\s+(on|off)"));
    return pattern.match(text).captured(1) == QLatin1String("on");
}

// Presses the lock key ("Num_Lock") until its indicator ("Num Lock") shows
// the state.
inline bool setLock(const QString &key, const QString &indicator, bool on)
{
    for (int i = 0; i < 3 && lockIsOn(indicator) != on; ++i)
        press(key);
    return QTest::qWaitFor([&] { return lockIsOn(indicator) == on; }, 5000);
}

} // namespace HotkeyTools

// Another program holding key grabs on the root window (support/grabholder.c)
// until it is released or destroyed.
class GrabHolder
{
public:
    ~GrabHolder() { release(); }

    // Holds keycode with each mask; true once the server accepted them.
    bool hold(quint32 keycode, const QList<quint32> &masks)
    {
        QStringList arguments{QString::number(keycode)};
        for (quint32 mask : masks)
            arguments << QStringLiteral("0x%1").arg(mask, 0, 16);
        m_process.start(QStringLiteral(ZIRKO_GRABHOLDER), arguments);
        if (!m_process.waitForStarted(10000))
            return false;
        QTest::qWaitFor([&] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; },
                        10000);
        return m_process.canReadLine() && m_process.readLine().trimmed() == "held";
    }
    // Ends the program, and with it its grabs.
    void release()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    QString errorText() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }

private:
    QProcess m_process;
};

#endif // HOTKEYTOOLS_H
