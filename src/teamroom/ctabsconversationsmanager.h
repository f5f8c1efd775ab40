#ifndef CTABSCONVERSATIONSMANAGER_H
#define CTABSCONVERSATIONSMANAGER_H

#include <QList>
#include <QPointer>

#include "teamroom/cabstractconversationsmanager.h"
#include "teamroom/ctabwidget.h"


// Shows a single conversation as a window of its own, two or more as the
// tabs of one CTabWidget window, each tab with the conversation's Options
// menu as its context menu. When the tabs' close buttons leave one, that
// conversation becomes a window of its own again; closing the tab window
// ends every conversation.
class CTabsConversationsManager : public CAbstractConversationsManager
{
    Q_OBJECT
public:
    explicit CTabsConversationsManager(QObject *parent = nullptr);
    ~CTabsConversationsManager() override;

    CTabWidget *tabWidget() const { return mpTabWidget.data(); }

public slots:
    void handleTabCloseRequest(int index);
    void handleCurrentTabChanged(int index);

protected slots:
    void widgetAdded(CConversationWidget *widget, bool activate) override;
    void widgetActivateRequest(CConversationWidget *widget, bool activate) override;

private:
    void createTabWidget();
    void addWidgetsInTabs();
    void setMenusVisible(bool visible);
    void highlightTab(int index);
    void unhighlightTab(int index);

    QPointer<CTabWidget> mpTabWidget;
    // In the order they were added; an entry leaves only through its tab's
    // close button.
    QList<QPointer<CConversationWidget>> mWidgets;
};

#endif // CTABSCONVERSATIONSMANAGER_H
