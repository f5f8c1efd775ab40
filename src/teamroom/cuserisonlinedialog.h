#ifndef CUSERISONLINEDIALOG_H
#define CUSERISONLINEDIALOG_H

#include <QDialog>
#include <QPersistentModelIndex>
#include <QScopedPointer>

namespace Ui {
class CUserIsOnlineDialog;
}

// The notice that a member's notification rule fired: it names the member
// and the event and offers a Chat button. It keeps the member's roster row
// as a persistent index and does not follow later changes of the member.
class CUserIsOnlineDialog : public QDialog
{
    Q_OBJECT
public:
    // Any int may come in; one out of the list shows the text of mode 0.
    enum Mode : int { ReturnsFromAway = 0, ReturnsFromBusy = 1, IsOnline = 2, StartsLoggingTime = 3 };
    Q_ENUM(Mode)

    explicit CUserIsOnlineDialog(QWidget *parent = nullptr);
    ~CUserIsOnlineDialog() override;

    Mode mode() const { return mMode; }
    QString text() const;

signals:
    void startChatRequest(const QModelIndex &index);

public slots:
    void setMode(CUserIsOnlineDialog::Mode mode);
    void setModelIndex(const QModelIndex &index);
    void sendOpenChatRequest();

private:
    QString userName() const;
    void updateText();

    QScopedPointer<Ui::CUserIsOnlineDialog> ui;
    QPersistentModelIndex mIndex;
    Mode mMode = IsOnline;
};

#endif // CUSERISONLINEDIALOG_H
