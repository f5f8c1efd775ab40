#include "chotkeysmanager.h"

#include <QDebug>

#include "hotkeys/cactionsmodel.h"
#include "hotkeys/cglobalshortcutmanager.h"

CHotkeysManager *CHotkeysManager::instance()
{
    static CHotkeysManager manager;
    return &manager;
}

CHotkeysManager::CHotkeysManager()
    : mpModel(new CActionsModel(this))
{
}

CHotkeysManager::~CHotkeysManager() = default;

void CHotkeysManager::addAction(CAction *action)
{
    mpModel->insertAction(action);
}

void CHotkeysManager::loadSettings()
{
    mpModel->loadSettings();
}

void CHotkeysManager::saveSettings()
{
    mpModel->saveSettings();
}

void CHotkeysManager::resetToDefault()
{
    mpModel->resetToDefault();
}

void CHotkeysManager::blockHotkeysProcessing()
{
    if (mBlocked) {
        qWarning() << "CHotkeysManager: hotkeys processong already blocked";
        return;
    }
    CGlobalShortcutManager::instance()->blockHotkeysProcessing();
    mBlocked = true;
}

void CHotkeysManager::unBlockHotkeysProcessing()
{
    if (!mBlocked) {
        qWarning() << "CHotkeysManager: hotkeys processong is not blocked";
        return;
    }
    CGlobalShortcutManager::instance()->unBlockHotkeysProcessing();
    mBlocked = false;
}
