#ifndef CTABSCONVERSATIONSMANAGER_H
#define CTABSCONVERSATIONSMANAGER_H

#include <QPointer>

#include "teamroom/cabstractconversationsmanager.h"

class QTabWidget;

// Shows all conversations as tabs of one window.
class CTabsConversationsManager : public CAbstractConversationsManager
{
    Q_OBJECT
public:
    explicit CTabsConversationsManager(QObject *parent = nullptr);
    ~CTabsConversationsManager() override;

    QTabWidget *tabs() const { return mpTabs.data(); }

protected:
    void showConversation(CConversationWidget *widget, QWidget *parent, bool activate) override;
    void raiseConversation(CConversationWidget *widget) override;
    QWidget *windowOf(CConversationWidget *widget) const override;

private:
    QPointer<QTabWidget> mpTabs;
};

#endif // CTABSCONVERSATIONSMANAGER_H
