#ifndef CSTANDARDCONVERSATIONSMANAGER_H
#define CSTANDARDCONVERSATIONSMANAGER_H

#include "teamroom/cabstractconversationsmanager.h"

// Shows each conversation as a top-level window of its own.
class CStandardConversationsManager : public CAbstractConversationsManager
{
    Q_OBJECT
public:
    explicit CStandardConversationsManager(QObject *parent = nullptr);

protected:
    void showConversation(CConversationWidget *widget, QWidget *parent, bool activate) override;
    void raiseConversation(CConversationWidget *widget) override;
    QWidget *windowOf(CConversationWidget *widget) const override;
};

#endif // CSTANDARDCONVERSATIONSMANAGER_H
