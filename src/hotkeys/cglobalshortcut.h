#ifndef CGLOBALSHORTCUT_H
#define CGLOBALSHORTCUT_H

#include <QHashFunctions>
#include <QObject>

#include "hotkeys/ckeycomb.h"

// The key as sent to the X server in a grab: the combination's mask and
// keycode unchanged; (0, 0) while none is held.
struct CNativeKey
{
    quint32 modifiers = 0;
    quint32 keycode = 0;

    bool operator==(const CNativeKey &other) const
    {
        return modifiers == other.modifiers && keycode == other.keycode;
    }
    bool operator!=(const CNativeKey &other) const { return !(*this == other); }
};

inline uint qHash(const CNativeKey &key, uint seed = 0)
{
    return qHash((quint64(key.modifiers) << 32) | key.keycode, seed);
}

// One key combination grabbed on the root window: activate() when it is
// pressed, whichever program has the focus. It registers with the
// CGlobalShortcutManager for its whole life; the manager grabs, releases
// and dispatches.
class CGlobalShortcut : public QObject
{
    Q_OBJECT
public:
    explicit CGlobalShortcut(QObject *parent = nullptr);
    CGlobalShortcut(const CKeyComb &shortcut, QObject *parent = nullptr);
    ~CGlobalShortcut() override;

    CKeyComb shortcut() const { return mShortcut; }
    CNativeKey nativeKey() const { return mNativeKey; }
    void setNativeKey(const CNativeKey &key) { mNativeKey = key; }
    // The key of a combination as a grab sends it.
    static CNativeKey nativeKeyOf(const CKeyComb &comb) { return {comb.modifiers(), comb.keycode()}; }

    // Whether the combination's grab was made: false for an empty one, one
    // the X server refused, a disabled shortcut, or with no X display.
    // Suspending all grabs (blockHotkeysProcessing) does not change it.
    bool isGrabbed() const;
    // Whether the X server refused the last grab because another program
    // holds the combination.
    bool isRefused() const { return mRefused; }
    bool isEnabled() const { return mEnabled; }

public slots:
    // Changes the combination and its grab; true whether or not the grab
    // succeeded.
    bool setShortcut(CKeyComb shortcut);
    // A disabled shortcut keeps its combination and registration but holds
    // no grab, so the key reaches the other programs; enabled, it grabs
    // again.
    void setEnabled(bool enabled);
    void setEnabled() { setEnabled(true); }
    void setDisabled(bool disabled) { setEnabled(!disabled); }
    void setDisabled() { setEnabled(false); }
    // Called by the manager's event filter.
    void myShortCutDetected();

signals:
    void activate();
    // The X server refused the grab of the combination (another program
    // holds it).
    void grabRefused();

private:
    // A refused change puts the combination back.
    friend class CGlobalShortcutManager;
    friend class CGlobalShortcutManagerPrivate;

    CKeyComb mShortcut;
    CNativeKey mNativeKey;
    bool mEnabled = true;
    bool mRefused = false;
};

#endif // CGLOBALSHORTCUT_H
