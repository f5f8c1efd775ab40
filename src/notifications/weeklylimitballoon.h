#ifndef WEEKLYLIMITBALLOON_H
#define WEEKLYLIMITBALLOON_H

#include "notifications/popup.h"

// A message of the server to the user, such as the weekly limit.
class WeeklyLimitBalloon : public Popup
{
    Q_OBJECT
public:
    explicit WeeklyLimitBalloon(QWidget *parent = nullptr);

    QString message() const { return mMessage; }

public slots:
    void setMessage(const QString &message);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString mMessage;
};

#endif // WEEKLYLIMITBALLOON_H
