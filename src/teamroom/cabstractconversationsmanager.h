#ifndef CABSTRACTCONVERSATIONSMANAGER_H
#define CABSTRACTCONVERSATIONSMANAGER_H

#include <QHash>
#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include "xmpp/cxmppchatstate.h"
#include "xmpp/cxmppmessage.h"
#include "xmpp/cxmpppresence.h"

class CConversationWidget;

// Keeps one conversation per team member, keyed by the member's user id:
// shows what comes in, says what the user wants sent, and lets go of itself
// (empty()) once the last conversation is closed.
//
// How a conversation is shown (window or tab) is the subclass's part.
class CAbstractConversationsManager : public QObject
{
    Q_OBJECT
public:
    explicit CAbstractConversationsManager(QObject *parent = nullptr);
    ~CAbstractConversationsManager() override;

    bool hasConversation(const QModelIndex &index) const;
    // Opens the member's conversation: with activate it takes the focus,
    // without it the window comes up centred on the cursor's screen and
    // leaves the focus where it is.
    void startConversation(const QModelIndex &index, QWidget *parent, bool activate);
    void invokeConversationWidget(const QModelIndex &index);
    // Shows message under name in the conversation of its sender (of its
    // recipient for the user's own copies); a pop-up tells of it while that
    // conversation is not the active window.
    void setMessage(const QString &name, const CXmppMessage &message);
    void setChatState(const QString &name, const CXmppChatState &state);
    void updateStatusPixmap(const QModelIndex &index);
    void setPresence(const CXmppPresence &presence);

    // The open conversations' user ids, their windows and the messages
    // handed to each ("name: text").
    QStringList userIds() const;
    QWidget *conversationWindow(const QString &userId) const;
    QStringList lines(const QString &userId) const;

signals:
    void messageSendRequest(const CXmppMessage &message);
    void chatStateSendRequest(const CXmppChatState &chatState);
    void empty();
    void viewHistoryRequest(const QString &jid);

public slots:
    void setClientConnected(bool connected);
    void clear();

protected:
    // Puts a new page on the screen; activate as for startConversation.
    virtual void showConversation(CConversationWidget *widget, QWidget *parent, bool activate) = 0;
    // Brings an existing page to the front.
    virtual void raiseConversation(CConversationWidget *widget) = 0;
    // The window that holds a page.
    virtual QWidget *windowOf(CConversationWidget *widget) const = 0;
    // A page was closed by the user.
    void conversationClosed(CConversationWidget *widget);

private slots:
    void _q_openChatWindow(const QString &userId);

private:
    CConversationWidget *conversation(const QString &userId) const;

    QString userIdOf(CConversationWidget *widget) const;

    QHash<QString, QPointer<CConversationWidget>> mConversations;
    QHash<QString, QStringList> mLines;
    bool mConnected = true;
};

#endif // CABSTRACTCONVERSATIONSMANAGER_H
