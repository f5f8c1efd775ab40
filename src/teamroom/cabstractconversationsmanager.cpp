#include "cabstractconversationsmanager.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "account/cuserdata.h"
#include "core/czirko.h"
#include "core/trace.h"
#include "notifications/cusernotificator.h"
#include "teamroom/cconversationwidget.h"
#include "teamroom/crostermodel.h"
#include "xmpp/cxmppjid.h"

namespace {
QIcon statusIcon(const QModelIndex &index)
{
    const QVariant value = index.data(CRosterModel::StatusIconRole);
    if (value.canConvert<QImage>() && !value.value<QImage>().isNull())
        return QIcon(QPixmap::fromImage(value.value<QImage>()));
    return value.value<QIcon>();
}
} // namespace

CAbstractConversationsManager::CAbstractConversationsManager(QObject *parent)
    : QObject(parent)
{
    connect(CUserNotificator::instance(), &CUserNotificator::openChatWindowRequested, this,
            &CAbstractConversationsManager::_q_openChatWindow);
}

// A subclass has let its windows go by now; pages left are top-level.
CAbstractConversationsManager::~CAbstractConversationsManager()
{
    for (const QPointer<CConversationWidget> &widget : qAsConst(mConversations))
        delete widget.data();
}

CConversationWidget *CAbstractConversationsManager::conversation(const QString &userId) const
{
    return mConversations.value(userId).data();
}

bool CAbstractConversationsManager::hasConversation(const QModelIndex &index) const
{
    return conversation(index.data(CRosterModel::UserIdRole).toString()) != nullptr;
}

void CAbstractConversationsManager::startConversation(const QModelIndex &index, QWidget *parent, bool activate)
{
    const QString userId = index.data(CRosterModel::UserIdRole).toString();
    if (userId.isEmpty()) {
        qWarning() << "CAbstractConversationsManager: user id is empty";
        return;
    }
    if (CConversationWidget *existing = conversation(userId)) {
        raiseConversation(existing);
        return;
    }
    auto *widget = new CConversationWidget;
    widget->setObjectName(QStringLiteral("conversation_") + userId);
    widget->setWindowTitle(index.data().toString());
    widget->setWindowIcon(statusIcon(index));
    widget->setFriendJid(CXmppJid(index.data(CRosterModel::JidRole).toString()).bare());
    widget->setResourcesList(index.data(CRosterModel::ResourcesRole).toStringList());
    widget->setFriendUserName(index.data().toString());
    if (!mConnected)
        widget->setConnected(false);
    widget->loadHistory();
    connect(widget, &CConversationWidget::messageSendRequest, this,
            &CAbstractConversationsManager::messageSendRequest);
    connect(widget, &CConversationWidget::chatStateSendRequest, this,
            &CAbstractConversationsManager::chatStateSendRequest);
    connect(widget, &CConversationWidget::viewHistoryRequest, this,
            &CAbstractConversationsManager::viewHistoryRequest);
    connect(widget, &CConversationWidget::beforeClose, this, [this, widget] { conversationClosed(widget); });
    mConversations.insert(userId, widget);
    mLines.remove(userId);
    qDebug() << Z_FUNC << ": user id" << userId << "activate" << activate;
    showConversation(widget, parent, activate);
}

void CAbstractConversationsManager::invokeConversationWidget(const QModelIndex &index)
{
    if (CConversationWidget *widget = conversation(index.data(CRosterModel::UserIdRole).toString()))
        raiseConversation(widget);
}

void CAbstractConversationsManager::setMessage(const QString &name, const CXmppMessage &message)
{
    const QString ownUserId = CUserData::userId();
    const bool own = CUserData::userIdFromJid(message.from().bare()) == ownUserId;
    const QString userId = CUserData::userIdFromJid(own ? message.to().bare() : message.from().bare());
    CConversationWidget *widget = conversation(userId);
    if (!widget) {
        qWarning() << "CAbstractConversationsManager: no conversation for" << userId;
        return;
    }
    // The text stays out of the log; who said it goes in.
    qDebug() << Z_FUNC << ": conversation" << userId << "name" << name;
    mLines[userId] << name + QStringLiteral(": ") + message.body();
    widget->setMessage(name, message);
    if (!own && QApplication::activeWindow() != windowOf(widget))
        CUserNotificator::instance()->showChatMessage(message.body(), name, userId, true);
}

void CAbstractConversationsManager::setChatState(const QString &name, const CXmppChatState &state)
{
    if (CConversationWidget *widget = conversation(CUserData::userIdFromJid(state.from().bare())))
        widget->setChatState(name, state);
}

void CAbstractConversationsManager::updateStatusPixmap(const QModelIndex &index)
{
    if (CConversationWidget *widget = conversation(index.data(CRosterModel::UserIdRole).toString()))
        widget->setWindowIcon(statusIcon(index));
}

void CAbstractConversationsManager::setPresence(const CXmppPresence &presence)
{
    // The member's connected resources are what "Send to" offers.
    const CXmppJid from = presence.from();
    if (from.resource().isEmpty())
        return;
    if (CConversationWidget *widget = conversation(CUserData::userIdFromJid(from.bare()))) {
        if (presence.isOnline())
            widget->addResource(from.resource());
        else
            widget->removeResource(from.resource());
    }
}

QStringList CAbstractConversationsManager::userIds() const
{
    QStringList ids;
    for (auto it = mConversations.cbegin(); it != mConversations.cend(); ++it) {
        if (it.value())
            ids << it.key();
    }
    ids.sort();
    return ids;
}

QWidget *CAbstractConversationsManager::conversationWindow(const QString &userId) const
{
    CConversationWidget *widget = conversation(userId);
    return widget ? windowOf(widget) : nullptr;
}

QStringList CAbstractConversationsManager::lines(const QString &userId) const
{
    return conversation(userId) ? mLines.value(userId) : QStringList();
}

void CAbstractConversationsManager::setClientConnected(bool connected)
{
    mConnected = connected;
    for (const QPointer<CConversationWidget> &widget : qAsConst(mConversations)) {
        if (widget)
            widget->setConnected(connected);
    }
}

void CAbstractConversationsManager::clear()
{
    const auto conversations = mConversations;
    mConversations.clear();
    for (const QPointer<CConversationWidget> &widget : conversations) {
        if (widget)
            delete windowOf(widget);
    }
    emit empty();
}

QString CAbstractConversationsManager::userIdOf(CConversationWidget *widget) const
{
    for (auto it = mConversations.cbegin(); it != mConversations.cend(); ++it) {
        if (it.value() == widget)
            return it.key();
    }
    return QString();
}

void CAbstractConversationsManager::conversationClosed(CConversationWidget *widget)
{
    const QString userId = userIdOf(widget);
    if (userId.isEmpty())
        return;
    mConversations.remove(userId);
    mLines.remove(userId);
    widget->deleteLater();
    if (userIds().isEmpty())
        emit empty();
}

void CAbstractConversationsManager::_q_openChatWindow(const QString &userId)
{
    if (CConversationWidget *widget = conversation(userId))
        raiseConversation(widget);
    else
        qDebug() << Z_FUNC << ": no conversation for" << userId;
}
