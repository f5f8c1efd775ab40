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
    auto *widget = new CConversationWidget(userId, index.data(CRosterModel::JidRole).toString());
    widget->setWindowTitle(index.data().toString());
    widget->setWindowIcon(statusIcon(index));
    widget->setSendEnabled(mConnected);
    connect(widget, &CConversationWidget::messageSendRequest, this,
            &CAbstractConversationsManager::messageSendRequest);
    connect(widget, &CConversationWidget::closed, this, &CAbstractConversationsManager::conversationClosed);
    mConversations.insert(userId, widget);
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
    widget->addLine(name + QStringLiteral(": ") + message.body());
    if (!own && QApplication::activeWindow() != windowOf(widget))
        CUserNotificator::instance()->showChatMessage(message.body(), name, userId, true);
}

void CAbstractConversationsManager::setChatState(const QString &name, const CXmppChatState &state)
{
    if (CConversationWidget *widget = conversation(CUserData::userIdFromJid(state.from().bare())))
        widget->setChatState(name + QLatin1Char(' ') + CXmppChatState::stateName(state.state()));
}

void CAbstractConversationsManager::updateStatusPixmap(const QModelIndex &index)
{
    if (CConversationWidget *widget = conversation(index.data(CRosterModel::UserIdRole).toString()))
        widget->setWindowIcon(statusIcon(index));
}

void CAbstractConversationsManager::setPresence(const CXmppPresence &presence)
{
    // One resource to send to is enough for these pages: the bare address.
    Q_UNUSED(presence)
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
    CConversationWidget *widget = conversation(userId);
    return widget ? widget->lines() : QStringList();
}

void CAbstractConversationsManager::setClientConnected(bool connected)
{
    mConnected = connected;
    for (const QPointer<CConversationWidget> &widget : qAsConst(mConversations)) {
        if (widget)
            widget->setSendEnabled(connected);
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

void CAbstractConversationsManager::conversationClosed(CConversationWidget *widget)
{
    mConversations.remove(widget->userId());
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
