#include "chotkeysmanager.h"

#include "hotkeys/caction.h"

CHotkeysManager *CHotkeysManager::instance()
{
    static CHotkeysManager *manager = new CHotkeysManager();
    return manager;
}

QList<CAction *> CHotkeysManager::actions() const
{
    QList<CAction *> live;
    for (const QPointer<CAction> &action : m_actions) {
        if (action)
            live << action;
    }
    return live;
}

void CHotkeysManager::addAction(CAction *action)
{
    if (action && !m_actions.contains(action))
        m_actions << action;
}
