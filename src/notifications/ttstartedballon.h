#ifndef TTSTARTEDBALLON_H
#define TTSTARTEDBALLON_H

#include "notifications/popup.h"

// Tracking has started: the memo, and "Memo..." to open the memo dialog
// (ShowMemoDialogRequestEvent). Also the balloon of the memo reminder.
class TTStartedBallon : public Popup
{
    Q_OBJECT
public:
    explicit TTStartedBallon(QWidget *parent = nullptr);

    QString memo() const { return mMemo; }
    QRect memoButtonRect() const;

public slots:
    void setMemo(const QString &memo);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString mMemo;
    bool mMemoButtonPressed = false;
};

#endif // TTSTARTEDBALLON_H
