#include "cglobalshortcut.h"

#include "core/trace.h"
#include "hotkeys/cglobalshortcutmanager.h"

CGlobalShortcut::CGlobalShortcut(QObject *parent)
    : CGlobalShortcut(CKeyComb(), parent)
{
}

CGlobalShortcut::CGlobalShortcut(const CKeyComb &shortcut, QObject *parent)
    : QObject(parent)
    , mShortcut(shortcut)
{
    CGlobalShortcutManager::instance()->registerGlobalShortcut(this);
}

CGlobalShortcut::~CGlobalShortcut()
{
    CGlobalShortcutManager::instance()->unRegisterGlobalShortcut(this);
}

bool CGlobalShortcut::isGrabbed() const
{
    return !mShortcut.isEmpty() && mNativeKey.keycode != 0 && mNativeKey == nativeKeyOf(mShortcut);
}

bool CGlobalShortcut::setShortcut(CKeyComb shortcut)
{
    qDebug() << Z_FUNC << ": key sequence == " << shortcut;
    if (shortcut == mShortcut)
        return true;
    mShortcut = shortcut;
    CGlobalShortcutManager::instance()->changeShortcut(this);
    return true;
}

void CGlobalShortcut::setEnabled(bool enabled)
{
    if (enabled == mEnabled)
        return;
    qDebug() << Z_FUNC << ":" << mShortcut << "enabled ==" << enabled;
    mEnabled = enabled;
    CGlobalShortcutManager *manager = CGlobalShortcutManager::instance();
    if (enabled) {
        manager->grab(this);
    } else {
        manager->ungrab(this);
        mNativeKey = CNativeKey();
    }
}

void CGlobalShortcut::myShortCutDetected()
{
    qDebug() << Z_FUNC << ":" << mShortcut;
    emit activate();
}
