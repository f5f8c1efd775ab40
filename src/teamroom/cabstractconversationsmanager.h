#ifndef CABSTRACTCONVERSATIONSMANAGER_H
#define CABSTRACTCONVERSATIONSMANAGER_H

#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QScopedPointer>
#include <QStringList>

#include "xmpp/cxmppchatstate.h"
#include "xmpp/cxmppmessage.h"
#include "xmpp/cxmpppresence.h"

class CAbstractConversationsManagerPrivate;
class CConversationWidget;

// One conversation with one team member: the member's user id (the key),
// the company id the roster gave when it began, and the conversation's
// widget, null once the widget is gone. Records with equal user ids are
// equal.
struct ConversationRecord
{
    ConversationRecord() = default;
    ConversationRecord(const QString &userId, const QString &companyId, CConversationWidget *widget);

    bool operator==(const ConversationRecord &other) const { return userId == other.userId; }
    // A user id and a live widget; the company id is not needed to talk.
    bool isValid() const;

    QString userId;
    QString companyId;
    QPointer<CConversationWidget> widget;
};

// Keeps one conversation per team member: makes and wires each
// conversation widget, hands it what arrives for its member, relays what
// it wants sent, raises a chat pop-up for a message whose window is not the
// active one, and says empty() once the last conversation is gone.
//
// It does not own the widgets (their parent is the roster view); it deletes
// them in clear() and, after a close, later. How a conversation is shown
// (window or tab) is the subclass's part: widgetAdded() and
// widgetActivateRequest().
class CAbstractConversationsManager : public QObject
{
    Q_OBJECT
public:
    explicit CAbstractConversationsManager(QObject *parent = nullptr);
    ~CAbstractConversationsManager() override;

    bool hasConversation(const QModelIndex &index) const;
    int conversationsCount() const;
    // The user ids of the conversations, in the order they began, and the
    // live widget of one (null when there is none).
    QStringList userIds() const;
    CConversationWidget *conversationWidget(const QString &userId) const;

signals:
    void messageSendRequest(const CXmppMessage &message);
    void chatStateSendRequest(const CXmppChatState &chatState);
    void empty();
    void viewHistoryRequest(const QString &jid);

public slots:
    // Opens the conversation of the index's member (activate: it takes the
    // focus), or draws attention to it when it exists.
    void startConversation(const QModelIndex &index, QWidget *parent = nullptr, bool activate = false);
    void invokeConversationWidget(const QModelIndex &index);
    // name is the sender's display name; the user's own copies from another
    // place go to the conversation with their recipient.
    void setMessage(const QString &name, const CXmppMessage &message);
    void setChatState(const QString &name, const CXmppChatState &state);
    void updateStatusPixmap(const QModelIndex &index);
    void setPresence(const CXmppPresence &presence);
    void setClientConnected(bool connected);
    void clear();
    // A click on a chat pop-up: userId's conversation to the front.
    void handleActivationRequest(const QString &userId);

protected slots:
    // Shows a conversation widget that was just made.
    virtual void widgetAdded(CConversationWidget *widget, bool activate);
    // Draws the user's attention to an existing conversation.
    virtual void widgetActivateRequest(CConversationWidget *widget, bool activate);

protected:
    static void centerWidget(QWidget *widget);
    static void setTopLevel(QWidget *widget);
    static void alertWidget(QWidget *widget);
    static void showWithoutActivating(QWidget *widget);

private:
    QScopedPointer<CAbstractConversationsManagerPrivate> d_ptr;
    Q_DECLARE_PRIVATE(CAbstractConversationsManager)
    Q_DISABLE_COPY(CAbstractConversationsManager)
    Q_PRIVATE_SLOT(d_func(), void _q_handleBeforeClose())
};

#endif // CABSTRACTCONVERSATIONSMANAGER_H
