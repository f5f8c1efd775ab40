#include "ctabsconversationsmanager.h"

#include <QTabWidget>

#include "core/czirko.h"
#include "teamroom/cconversationwidget.h"

CTabsConversationsManager::CTabsConversationsManager(QObject *parent)
    : CAbstractConversationsManager(parent)
{
}

CTabsConversationsManager::~CTabsConversationsManager()
{
    delete mpTabs.data();
}

void CTabsConversationsManager::showConversation(CConversationWidget *widget, QWidget *parent, bool activate)
{
    const bool fresh = !mpTabs;
    if (fresh) {
        mpTabs = new QTabWidget(parent);
        mpTabs->setWindowFlags(Qt::Window);
        mpTabs->setObjectName(QStringLiteral("conversationTabs"));
        mpTabs->setTabsClosable(true);
        connect(mpTabs.data(), &QTabWidget::tabCloseRequested, this, [this](int tab) {
            // Closing tells the manager (beforeClose), which lets the page go.
            if (auto *page = qobject_cast<CConversationWidget *>(mpTabs->widget(tab)))
                page->close();
        });
        mpTabs->resize(420, 320);
    }
    mpTabs->addTab(widget, widget->windowIcon(), widget->windowTitle());
    if (activate) {
        mpTabs->setCurrentWidget(widget);
        mpTabs->show();
        mpTabs->raise();
        mpTabs->activateWindow();
    } else if (fresh || !mpTabs->isVisible()) {
        mpTabs->setAttribute(Qt::WA_ShowWithoutActivating);
        CZirko::centerOnCursorScreen(mpTabs);
        mpTabs->show();
    }
}

void CTabsConversationsManager::raiseConversation(CConversationWidget *widget)
{
    if (!mpTabs)
        return;
    mpTabs->setCurrentWidget(widget);
    mpTabs->showNormal();
    mpTabs->raise();
    mpTabs->activateWindow();
}

QWidget *CTabsConversationsManager::windowOf(CConversationWidget *widget) const
{
    Q_UNUSED(widget)
    return mpTabs.data();
}
