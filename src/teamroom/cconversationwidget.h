#ifndef CCONVERSATIONWIDGET_H
#define CCONVERSATIONWIDGET_H

#include <QStringList>
#include <QWidget>

#include "xmpp/cxmppmessage.h"

class QLineEdit;
class QPlainTextEdit;

// One conversation's page: the lines exchanged, plain text, and a line
// whose Return sends a chat message to the member.
class CConversationWidget : public QWidget
{
    Q_OBJECT
public:
    CConversationWidget(const QString &userId, const QString &jid, QWidget *parent = nullptr);
    ~CConversationWidget() override;

    QString userId() const { return mUserId; }
    QString jid() const { return mJid; }
    QStringList lines() const { return mLines; }
    void addLine(const QString &line);
    void setChatState(const QString &state);
    void setSendEnabled(bool enabled);

signals:
    void messageSendRequest(const CXmppMessage &message);
    void closed(CConversationWidget *widget);

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void send();

private:
    QString mUserId;
    QString mJid;
    QStringList mLines;
    QPlainTextEdit *mpView;
    QLineEdit *mpEdit;
};

#endif // CCONVERSATIONWIDGET_H
