#include "cconversationwidget.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "core/trace.h"
#include "xmpp/cxmppjid.h"

CConversationWidget::CConversationWidget(const QString &userId, const QString &jid, QWidget *parent)
    : QWidget(parent)
    , mUserId(userId)
    , mJid(jid)
    , mpView(new QPlainTextEdit(this))
    , mpEdit(new QLineEdit(this))
{
    setObjectName(QStringLiteral("conversation_") + userId);
    mpView->setReadOnly(true);
    mpView->setObjectName(QStringLiteral("conversationView"));
    mpEdit->setObjectName(QStringLiteral("messageEdit"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mpView, 1);
    layout->addWidget(mpEdit);
    connect(mpEdit, &QLineEdit::returnPressed, this, &CConversationWidget::send);
    resize(360, 300);
}

CConversationWidget::~CConversationWidget() = default;

void CConversationWidget::addLine(const QString &line)
{
    mLines << line;
    // Plain text: nothing a member types becomes markup.
    mpView->appendPlainText(line);
}

void CConversationWidget::setChatState(const QString &state)
{
    setToolTip(state);
}

void CConversationWidget::setSendEnabled(bool enabled)
{
    mpEdit->setEnabled(enabled);
}

void CConversationWidget::send()
{
    const QString text = mpEdit->text();
    if (text.trimmed().isEmpty())
        return;
    CXmppMessage message{CXmppJid(mJid), CXmppJid(), text};
    message.setType(CXmppMessage::Chat);
    mpEdit->clear();
    addLine(tr("Me: %1").arg(text));
    emit messageSendRequest(message);
}

void CConversationWidget::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit closed(this);
}
