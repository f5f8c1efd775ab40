#ifndef CABSTRACTCONVERSATIONSMANAGER_P_H
#define CABSTRACTCONVERSATIONSMANAGER_P_H

#include <QHash>
#include <QList>

#include "teamroom/cabstractconversationsmanager.h"

class CAbstractConversationsManagerPrivate
{
    Q_DECLARE_PUBLIC(CAbstractConversationsManager)
public:
    explicit CAbstractConversationsManagerPrivate(CAbstractConversationsManager *q);

    bool hasConversation(const QString &userId) const;
    ConversationRecord conversation(const QString &userId) const;
    ConversationRecord conversation(const CConversationWidget *widget) const;
    void append(const ConversationRecord &record);
    void remove(const ConversationRecord &record);
    void clear();
    void connectWidget(CConversationWidget *widget);
    void _q_handleBeforeClose();

    CAbstractConversationsManager *q_ptr;
    // In the order of creation; a message finds its record through the
    // position by user id, not by a walk over all of them.
    QList<ConversationRecord> records;
    QHash<QString, int> positions;
};

#endif // CABSTRACTCONVERSATIONSMANAGER_P_H
