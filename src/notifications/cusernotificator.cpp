#include "cusernotificator.h"

#include "network/serverresponseevent.h"
#include "core/trace.h"
#include "core/zirkoeventmanager.h"
#include "notifications/cchatnotification.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

namespace {
// Server texts are shown as they are: rich-text detection would read markup
// in them.
void showServerText(QMessageBox::Icon icon, const QString &text)
{
    QMessageBox box(icon, QStringLiteral("Zirko Team"), text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
} // namespace

CUserNotificator *CUserNotificator::instance()
{
    static CUserNotificator notificator;
    return &notificator;
}

CUserNotificator::CUserNotificator()
{
    ZirkoEventManager::instance()->registerReceiver(this, ZirkoEvent::ServerResponseEvent);
}

CUserNotificator::~CUserNotificator() = default;

CChatNotification *CUserNotificator::notification() const
{
    return mpNotification.data();
}

void CUserNotificator::showChatMessage(const QString &message, const QString &userName, const QString &userId,
                                       bool enqueue)
{
    if (enqueue)
        mQueue.append(PendingMessage{userName, userId, message});
    if (!mpNotification) {
        mpNotification = new CChatNotification;
        connect(mpNotification.data(), &CChatNotification::completed, this,
                &CUserNotificator::_q_handleChatNotificationCompleted, Qt::QueuedConnection);
        connect(mpNotification.data(), &CChatNotification::openChatWindowRequested, this,
                &CUserNotificator::openChatWindowRequested);
    }
    if (mpNotification->isCompleted()) {
        const PendingMessage next = mQueue.isEmpty() ? PendingMessage{userName, userId, message} : mQueue.takeFirst();
        mpNotification->setMessage(next.message);
        mpNotification->setUserName(next.userName);
        mpNotification->setUserId(next.userId);
        QScreen *screen = QGuiApplication::primaryScreen();
        const QPoint corner = screen ? screen->availableGeometry().bottomRight() : QPoint();
        mpNotification->move(corner.x() - mpNotification->width() - CChatNotification::margin(),
                             corner.y() - CChatNotification::margin());
        mpNotification->show();
        mpNotification->animateToPos();
        return;
    }
    if (mpNotification->isAnimating() || mQueue.isEmpty() || mQueue.first().userId != mpNotification->userId())
        return;
    if (mpNotification->appendMessage(mQueue.first().message))
        mQueue.removeFirst();
}

void CUserNotificator::_q_handleChatNotificationCompleted()
{
    if (mQueue.isEmpty()) {
        if (mpNotification)
            mpNotification->deleteLater();
        return;
    }
    const PendingMessage head = mQueue.first();
    showChatMessage(head.message, head.userName, head.userId, false);
    while (mpNotification && !mQueue.isEmpty() && mQueue.first().userId == head.userId) {
        if (!mpNotification->appendMessage(mQueue.first().message))
            break;
        mQueue.removeFirst();
    }
}

void CUserNotificator::customEvent(QEvent *event)
{
    if (event->type() != QEvent::Type(ZirkoEvent::ServerResponseEvent))
        return;
    const CNetworkResponse response = static_cast<ServerResponseEvent *>(event)->response();
    const QString error = response.value(QStringLiteral("errmsg"));
    if (!error.isEmpty())
        showServerText(QMessageBox::Critical, error);
    else
        qDebug() << Z_FUNC << ": error message is empty!";
    const QString message = response.value(QStringLiteral("response_message_to_user"));
    if (!message.isEmpty())
        showServerText(QMessageBox::Information, message);
    else
        qDebug() << Z_FUNC << ": message is empty!";
}
