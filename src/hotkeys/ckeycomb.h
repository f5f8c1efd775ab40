#ifndef CKEYCOMB_H
#define CKEYCOMB_H

#include <QString>

class QDebug;

// An X11 key combination as a key event reports it: the modifier state mask
// and the keycode (evdev keycodes: L is 46). Its stored form is what the
// settings keep ("Ctrl+Alt+[L]") and parses back into the same value; the
// display form shows the key without its brackets ("Ctrl+Alt+L"). Only the
// Shift, Ctrl, Alt and Meta bits of the mask have names; other bits (Caps
// Lock, Num Lock...) are left out of both forms and out of comparisons.
// Empty when the keycode is 0.
class CKeyComb
{
public:
    enum Modifier : quint32 {
        Shift = 0x01, // ShiftMask
        Ctrl = 0x04, // ControlMask
        Alt = 0x08, // Mod1Mask
        Meta = 0x40, // Mod4Mask
        NamedModifiers = Shift | Ctrl | Alt | Meta
    };
    // The keycodes an X server can send.
    enum : quint32 { MinKeycode = 8, MaxKeycode = 255 };

    CKeyComb() = default;
    CKeyComb(quint32 modifiers, quint32 keycode);
    // Parses a stored form; text that does not parse gives a combination
    // with keycode 0.
    explicit CKeyComb(const QString &text);
    // Parses a display form ("Ctrl+Alt+L") the same way.
    static CKeyComb fromDisplayString(const QString &text);

    quint32 modifiers() const { return m_modifiers; }
    quint32 keycode() const { return m_keycode; }
    bool isEmpty() const { return m_keycode == 0; }
    // A key an X server can report (keycode 8 to 255); "{{999}}" parses but
    // names no key.
    bool isValid() const { return m_keycode >= MinKeycode && m_keycode <= MaxKeycode; }

    // The stored form with false, the display form with true; empty for an
    // empty combination.
    QString toString(bool display = false) const;

    // Equal display forms.
    bool operator==(const CKeyComb &other) const;
    bool operator!=(const CKeyComb &other) const { return !(*this == other); }

    // The key-name table: 90 rows in keycode order.
    static int keyNameCount();
    static quint32 keyNameCode(int row);
    static QString keyName(int row);

private:
    void parse(const QString &text, bool display);

    quint32 m_modifiers = 0;
    quint32 m_keycode = 0;
};

QDebug operator<<(QDebug debug, const CKeyComb &comb);

#endif // CKEYCOMB_H
