#ifndef CUSERNOTIFICATOR_H
#define CUSERNOTIFICATOR_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class CChatNotification;

// Shows incoming chat messages one pop-up at a time: messages that come
// while it is busy wait in arrival order, and each show gathers the waiting
// messages of its own sender that directly follow. Also shows the server's
// error text and message to the user from server responses. Process-wide;
// the main window makes it early so that it hears the first events.
class CUserNotificator : public QObject
{
    Q_OBJECT
public:
    struct PendingMessage
    {
        QString userName;
        QString userId;
        QString message;
    };

    static CUserNotificator *instance();

    CChatNotification *notification() const;
    QList<PendingMessage> queue() const { return mQueue; }

signals:
    void openChatWindowRequested(const QString &userId);

public slots:
    void showChatMessage(const QString &message, const QString &userName, const QString &userId, bool enqueue);
    void showChatMessage(const QString &message, const QString &userName, const QString &userId)
    {
        showChatMessage(message, userName, userId, true);
    }

protected:
    void customEvent(QEvent *event) override;

private slots:
    void _q_handleChatNotificationCompleted();

private:
    CUserNotificator();
    ~CUserNotificator() override;

    QPointer<CChatNotification> mpNotification;
    QList<PendingMessage> mQueue;
};

#endif // CUSERNOTIFICATOR_H
