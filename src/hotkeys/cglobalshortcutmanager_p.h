#ifndef CGLOBALSHORTCUTMANAGER_P_H
#define CGLOBALSHORTCUTMANAGER_P_H

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QList>

#include "hotkeys/cglobalshortcut.h"
#include "hotkeys/cglobalshortcutmanager.h"

typedef struct xcb_connection_t xcb_connection_t;

class CGlobalShortcutManagerPrivate : public QAbstractNativeEventFilter
{
    Q_DECLARE_PUBLIC(CGlobalShortcutManager)
public:
    // What became of a grab.
    enum GrabResult { Grabbed, NoDisplay, Refused };

    explicit CGlobalShortcutManagerPrivate(CGlobalShortcutManager *q);

    // Key presses of the GUI thread's X connection.
    bool nativeEventFilter(const QByteArray &eventType, void *message, long *result) override;

    // The toolkit's XCB connection, or null: another platform, no
    // application (any more), or a connection that broke.
    xcb_connection_t *connection() const;

    // Grabs key for the shortcut (with Num Lock too) and maps it to the
    // shortcut; on failure the shortcut holds no key.
    GrabResult grabFor(CGlobalShortcut *shortcut, const CNativeKey &key);
    // Releases the shortcut's grab unless another shortcut holds that key;
    // with handOver a registered shortcut with the same key takes it over.
    void release(CGlobalShortcut *shortcut, bool handOver);

    CGlobalShortcutManager *q_ptr;
    // Registration order.
    QList<CGlobalShortcut *> mRegistry;
    // The shortcuts whose grab is in force, at most one per key.
    QHash<CNativeKey, CGlobalShortcut *> m_hash_by_native;
    bool mActive = true;
    bool mWarnedNoDisplay = false;

private:
    // 0 when both grabs were made, else the X error code (-1: no display).
    int grabNative(const CNativeKey &key);
    void ungrabNative(const CNativeKey &key);
};

#endif // CGLOBALSHORTCUTMANAGER_P_H
