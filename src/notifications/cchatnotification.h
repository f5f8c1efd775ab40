#ifndef CCHATNOTIFICATION_H
#define CCHATNOTIFICATION_H

#include <QPointer>

#include "notifications/cabstractnotification.h"

class QMenu;
class QTimer;

// The dark chat pop-up: the sender's name, the message (gathered messages of
// one sender one per line) and a close circle. It slides up from below the
// bottom-right corner in 10 steps of 40 ms, stands for the visible time and
// slides down again; completed() tells that a show has ended. A left click
// asks for the sender's chat window.
class CChatNotification : public CAbstractNotification
{
    Q_OBJECT
public:
    enum Direction { Up = 0, Down = 1 };
    Q_ENUM(Direction)

    explicit CChatNotification(QWidget *parent = nullptr);

    static int margin() { return 4; }
    QString userName() const { return mUserName; }
    QString message() const { return mMessage; }
    QString userId() const { return mUserId; }
    Direction direction() const { return mDirection; }
    bool isCompleted() const { return mCompleted; }
    bool isAnimating() const;
    QRectF closeRect() const;
    QRectF textRect() const;
    static QFont messageFont();

    void setUserName(const QString &name);
    void setMessage(const QString &message);
    void setUserId(const QString &userId);
    // Adds a line when it fits the text area (restarting the visible time).
    bool appendMessage(const QString &text);
    virtual void setCompleted(bool completed);

signals:
    void openChatWindowRequested(const QString &userId);
    void completed();

public slots:
    void animateToPos();
    void animate();
    void timeExpired() override;
    void sendOpenChatWindowRequest();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPainterPath body() const;

    int mSteps = 10;
    QPointer<QTimer> mpAnimationTimer;
    QString mUserName;
    QString mUserId;
    QString mMessage;
    // A message was refused: the pop-up takes no more until its next message.
    bool mFull = false;
    bool mPressedOnClose = false;
    Direction mDirection = Up;
    bool mCompleted = true;
    QPointer<QMenu> mpMenu;
};

#endif // CCHATNOTIFICATION_H
