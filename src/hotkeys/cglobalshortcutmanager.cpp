#include "cglobalshortcutmanager.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QX11Info>

#include <cstdlib>

#include "core/trace.h"
#include "core/x11helpers.h"
#include "hotkeys/cglobalshortcut.h"

#include "cglobalshortcutmanager_p.h"

#include <xcb/xcb.h>

namespace {
// Shift, Ctrl, Alt and Meta: Caps Lock, Num Lock and the rest do not count.
const quint32 LookupMask = 0x4D;
const quint32 NumLockMask = XCB_MOD_MASK_2;
const int BadAccess = 10;
const int BadValue = 2;

QString hex(quint32 value)
{
    return QString::number(value, 16);
}
} // namespace

CGlobalShortcutManagerPrivate::CGlobalShortcutManagerPrivate(CGlobalShortcutManager *q)
    : q_ptr(q)
{
}

xcb_connection_t *CGlobalShortcutManagerPrivate::connection() const
{
    // Once the application closes down its connection goes with it (the
    // display helper would still hand out the old pointer).
    if (!QCoreApplication::instance() || QCoreApplication::closingDown())
        return nullptr;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    // The display's own XCB connection, where the toolkit reads its events.
    xcb_connection_t *c = x11Display() ? QX11Info::connection() : nullptr;
    return c && !xcb_connection_has_error(c) ? c : nullptr;
}

int CGlobalShortcutManagerPrivate::grabNative(const CNativeKey &key)
{
    xcb_connection_t *c = connection();
    if (!c)
        return -1;
    // The request carries 8 bits of keycode and 16 of mask: anything wider
    // would grab another key.
    if (key.keycode < CKeyComb::MinKeycode || key.keycode > CKeyComb::MaxKeycode || key.modifiers > 0xFFFF)
        return BadValue;
    const xcb_window_t root = xcb_window_t(x11RootWindow(-1));
    const auto grabKey = [&](quint32 modifiers) {
        // Checked: a refusal comes back as this request's own answer. An
        // Xlib error handler around XGrabKey would need Xlib's XSync beside
        // the toolkit's event reader (see x11Sync()) and would take other
        // threads' X errors while it is installed.
        xcb_generic_error_t *error = xcb_request_check(
            c, xcb_grab_key_checked(c, 1, root, uint16_t(modifiers), xcb_keycode_t(key.keycode), XCB_GRAB_MODE_ASYNC,
                                    XCB_GRAB_MODE_ASYNC));
        const int code = error ? error->error_code : 0;
        std::free(error);
        return code;
    };
    int code = grabKey(key.modifiers);
    if (code == 0) {
        code = grabKey(key.modifiers | NumLockMask);
        // Half a grab would swallow the key with Num Lock on and fire nothing.
        if (code != 0)
            std::free(xcb_request_check(c, xcb_ungrab_key_checked(c, xcb_keycode_t(key.keycode), root,
                                                                  uint16_t(key.modifiers))));
    }
    return code;
}

void CGlobalShortcutManagerPrivate::ungrabNative(const CNativeKey &key)
{
    xcb_connection_t *c = connection();
    if (!c || key.keycode < CKeyComb::MinKeycode || key.keycode > CKeyComb::MaxKeycode || key.modifiers > 0xFFFF)
        return;
    const xcb_window_t root = xcb_window_t(x11RootWindow(-1));
    const xcb_void_cookie_t plain = xcb_ungrab_key_checked(c, xcb_keycode_t(key.keycode), root, uint16_t(key.modifiers));
    const xcb_void_cookie_t numLock =
        xcb_ungrab_key_checked(c, xcb_keycode_t(key.keycode), root, uint16_t(key.modifiers | NumLockMask));
    // One round trip answers both.
    std::free(xcb_request_check(c, numLock));
    std::free(xcb_request_check(c, plain));
}

CGlobalShortcutManagerPrivate::GrabResult CGlobalShortcutManagerPrivate::grabFor(CGlobalShortcut *shortcut,
                                                                                 const CNativeKey &key)
{
    const int code = grabNative(key);
    shortcut->mRefused = code == BadAccess;
    if (code == 0) {
        m_hash_by_native.insert(key, shortcut);
        return Grabbed;
    }
    shortcut->setNativeKey(CNativeKey());
    if (code < 0) {
        if (!mWarnedNoDisplay) {
            qWarning() << "CGlobalShortcutManager: no X11 display, global hotkeys are off";
            mWarnedNoDisplay = true;
        }
        return NoDisplay;
    }
    if (code == BadAccess)
        emit shortcut->grabRefused();
    else
        qWarning() << "CGlobalShortcutManager: the grab of" << shortcut->shortcut() << "failed with X error" << code;
    return Refused;
}

void CGlobalShortcutManagerPrivate::release(CGlobalShortcut *shortcut, bool handOver)
{
    const CNativeKey key = shortcut->nativeKey();
    if (key.keycode == 0)
        return;
    CGlobalShortcut *holder = m_hash_by_native.value(key);
    // Two shortcuts of one combination share the one grab of this client.
    if (holder && holder != shortcut)
        return;
    ungrabNative(key);
    if (!holder)
        return;
    m_hash_by_native.remove(key);
    if (!handOver)
        return;
    for (CGlobalShortcut *other : qAsConst(mRegistry)) {
        if (other != shortcut && other->nativeKey() == key) {
            qDebug() << Z_FUNC << ": at [1] handed over to" << other;
            grabFor(other, key);
            return;
        }
    }
}

bool CGlobalShortcutManagerPrivate::nativeEventFilter(const QByteArray &eventType, void *message, long *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & ~0x80) != XCB_KEY_PRESS)
        return false;
    const auto *press = reinterpret_cast<const xcb_key_press_event_t *>(event);
    const CNativeKey key{press->state & LookupMask, press->detail};
    CGlobalShortcut *shortcut = m_hash_by_native.value(key);
    // Only hotkeys are traced: other keys are what the user types into the
    // program's windows, passwords among them.
    if (!shortcut)
        return false;
    qDebug() << Z_FUNC << ": at [1] nativeMods=" << qPrintable(hex(key.modifiers)) << " nativeKey=" << key.keycode
             << " mActive==" << mActive;
    qDebug() << Z_FUNC << ": at [2] m_hash_by_native.contains(tmp)=" << true;
    if (mActive) {
        qDebug() << Z_FUNC << ": at [3] before myShortCutDetected()";
        shortcut->myShortCutDetected();
    }
    return false;
}

CGlobalShortcutManager *CGlobalShortcutManager::instance()
{
    static CGlobalShortcutManager *manager = new CGlobalShortcutManager();
    return manager;
}

CGlobalShortcutManager::CGlobalShortcutManager()
    : d_ptr(new CGlobalShortcutManagerPrivate(this))
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installNativeEventFilter(d_ptr.data());
    else
        qWarning() << Z_FUNC << ": made before the application object, hotkeys will not be seen";
}

CGlobalShortcutManager::~CGlobalShortcutManager()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(d_ptr.data());
}

bool CGlobalShortcutManager::registerGlobalShortcut(CGlobalShortcut *shortcut)
{
    Q_D(CGlobalShortcutManager);
    if (d->mRegistry.contains(shortcut)) {
        qDebug() << Z_FUNC << ": warning: ptr=" << shortcut << " already registered";
        return false;
    }
    d->mRegistry.append(shortcut);
    return grab(shortcut);
}

void CGlobalShortcutManager::unRegisterGlobalShortcut(CGlobalShortcut *shortcut)
{
    Q_D(CGlobalShortcutManager);
    if (!d->mRegistry.contains(shortcut)) {
        qDebug() << Z_FUNC << ": ptr=" << shortcut << " seq=" << shortcut->shortcut() << " has not been registered";
        return;
    }
    d->release(shortcut, true);
    d->mRegistry.removeAll(shortcut);
}

void CGlobalShortcutManager::changeShortcut(CGlobalShortcut *shortcut)
{
    Q_D(CGlobalShortcutManager);
    if (!d->mRegistry.contains(shortcut)) {
        qDebug() << Z_FUNC << ": ptr=" << shortcut << " seq=" << shortcut->shortcut() << " has not been registered";
        return;
    }
    const CNativeKey oldKey = shortcut->nativeKey();
    const CNativeKey newKey = CGlobalShortcut::nativeKeyOf(shortcut->shortcut());
    if (oldKey == newKey) {
        qDebug() << Z_FUNC << " at [1] return";
        return;
    }
    d->release(shortcut, true);
    if (!shortcut->isEnabled()) {
        // The new combination is grabbed when the shortcut is enabled.
        shortcut->setNativeKey(CNativeKey());
        return;
    }
    shortcut->setNativeKey(newKey);
    CGlobalShortcut *holder = d->m_hash_by_native.value(newKey);
    if (holder && holder != shortcut) {
        // Another shortcut holds it: this one goes back to what it had.
        qDebug() << Z_FUNC << " at [2.1]";
        shortcut->mShortcut = CKeyComb(oldKey.modifiers, oldKey.keycode);
        shortcut->setNativeKey(oldKey);
        qDebug() << Z_FUNC << " at [2.2] p->shortcut()=" << shortcut->shortcut();
        if (oldKey.keycode != 0 && d->grabFor(shortcut, oldKey) != CGlobalShortcutManagerPrivate::Grabbed)
            qDebug() << Z_FUNC << " at [2.3] error on XGrabKey";
        return;
    }
    if (newKey.keycode == 0) {
        qDebug() << Z_FUNC << " at [3] return";
        return;
    }
    if (d->grabFor(shortcut, newKey) != CGlobalShortcutManagerPrivate::Grabbed)
        qDebug() << Z_FUNC << " at [4] error on XGrabKey";
    qDebug() << Z_FUNC << " at [9] return";
}

bool CGlobalShortcutManager::isRegistered(const CKeyComb &comb) const
{
    Q_D(const CGlobalShortcutManager);
    for (const CGlobalShortcut *shortcut : d->mRegistry) {
        qDebug() << Z_FUNC << ": compare " << shortcut->shortcut() << " and " << comb;
        if (shortcut->shortcut() == comb)
            return true;
    }
    return false;
}

bool CGlobalShortcutManager::grab(CGlobalShortcut *shortcut)
{
    Q_D(CGlobalShortcutManager);
    const CNativeKey key = shortcut->isEnabled() ? CGlobalShortcut::nativeKeyOf(shortcut->shortcut()) : CNativeKey();
    shortcut->setNativeKey(key);
    if (key.keycode == 0)
        return false;
    qDebug() << Z_FUNC << qPrintable(QStringLiteral(": at [1] tmp=(%1,%2)").arg(hex(key.modifiers)).arg(key.keycode));
    if (d->grabFor(shortcut, key) == CGlobalShortcutManagerPrivate::Grabbed)
        return true;
    qDebug() << Z_FUNC << ": at [2] error on XGrabKey";
    return false;
}

void CGlobalShortcutManager::ungrab(CGlobalShortcut *shortcut)
{
    d_func()->release(shortcut, false);
}

bool CGlobalShortcutManager::isActive() const
{
    return d_func()->mActive;
}

bool CGlobalShortcutManager::hasDisplay() const
{
    return d_func()->connection() != nullptr;
}

void CGlobalShortcutManager::blockHotkeysProcessing()
{
    Q_D(CGlobalShortcutManager);
    for (CGlobalShortcut *shortcut : qAsConst(d->mRegistry))
        ungrab(shortcut);
}

void CGlobalShortcutManager::unBlockHotkeysProcessing()
{
    Q_D(CGlobalShortcutManager);
    for (CGlobalShortcut *shortcut : qAsConst(d->mRegistry))
        grab(shortcut);
}

void CGlobalShortcutManager::setActive(bool active, int line)
{
    Q_D(CGlobalShortcutManager);
    qDebug() << Z_FUNC << ": active=" << active << " line==" << line;
    d->mActive = active;
}
