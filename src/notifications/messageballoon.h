#ifndef MESSAGEBALLOON_H
#define MESSAGEBALLOON_H

#include <QFont>

#include "notifications/popup.h"

// A balloon with one message under its caption.
class MessageBalloon : public Popup
{
    Q_OBJECT
public:
    explicit MessageBalloon(QWidget *parent = nullptr);

    QString message() const { return mMessage; }
    Qt::Alignment alignment() const { return mAlignment; }
    QFont messageFont() const { return mMessageFont; }
    // Left 4, top 20, 149 x 98 on a balloon of the standard size.
    QRect messageRect() const { return messageRect(this); }
    static QRect messageRect(const Popup *balloon);

public slots:
    void setMessage(const QString &message);
    void setAlignment(Qt::Alignment alignment);
    void setMessageFont(const QFont &font);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString mMessage;
    Qt::Alignment mAlignment = Qt::AlignHCenter;
    QFont mMessageFont;
};

#endif // MESSAGEBALLOON_H
