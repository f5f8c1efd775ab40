#ifndef HOTKEYTOOLS_H
#define HOTKEYTOOLS_H

#include <QList>
#include <QProcess>
#include <QString>

#include "support/x11peer.h"

// Global keys for the hotkey tests: XTest presses through xdotool, the lock
// keys, another program's grabs and its focused window. Raw input is
// server-wide: these belong on a display of the test's own.
namespace HotkeyTools {
// Presses and releases the keys ("ctrl+alt+l").
bool press(const QString &keys);
// Whether a lock's indicator is on, as "xset q" reports it ("Caps Lock").
bool lockIsOn(const QString &indicator);
// Presses the lock key ("Num_Lock") until its indicator ("Num Lock") shows
// the state.
bool setLock(const QString &key, const QString &indicator, bool on);
} // namespace HotkeyTools

// Another program holding key grabs on the root window (support/grabholder.c)
// until it is released or destroyed.
class GrabHolder
{
public:
    ~GrabHolder() { release(); }

    // Holds keycode with each mask; true once the server accepted them.
    bool hold(quint32 keycode, const QList<quint32> &masks);
    // Ends the program, and with it its grabs.
    void release();
    QString errorText();

private:
    QProcess m_process;
};

// A window of another program that has the focus and sees the key presses
// that no grab takes.
class FocusedPeer
{
public:
    FocusedPeer();
    bool isFocused() const { return m_focused; }
    // Waits for a press of the keycode; false when none came in 5 s.
    bool receives(unsigned int keycode);

private:
    X11Peer m_peer;
    Window m_window = 0;
    bool m_focused = false;
};

#endif // HOTKEYTOOLS_H
