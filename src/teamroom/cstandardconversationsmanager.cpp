#include "cstandardconversationsmanager.h"

#include "core/czirko.h"
#include "teamroom/cconversationwidget.h"

CStandardConversationsManager::CStandardConversationsManager(QObject *parent)
    : CAbstractConversationsManager(parent)
{
}

void CStandardConversationsManager::showConversation(CConversationWidget *widget, QWidget *parent, bool activate)
{
    widget->setParent(parent, Qt::Window);
    if (activate) {
        widget->show();
        widget->raise();
        widget->activateWindow();
        return;
    }
    widget->setAttribute(Qt::WA_ShowWithoutActivating);
    CZirko::centerOnCursorScreen(widget);
    widget->show();
}

void CStandardConversationsManager::raiseConversation(CConversationWidget *widget)
{
    widget->showNormal();
    widget->raise();
    widget->activateWindow();
}

QWidget *CStandardConversationsManager::windowOf(CConversationWidget *widget) const
{
    return widget;
}
