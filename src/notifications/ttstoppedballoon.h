#ifndef TTSTOPPEDBALLOON_H
#define TTSTOPPEDBALLOON_H

#include "notifications/messageballoon.h"

// Tracking has stopped.
class TTStoppedBalloon : public MessageBalloon
{
    Q_OBJECT
public:
    explicit TTStoppedBalloon(QWidget *parent = nullptr);
};

#endif // TTSTOPPEDBALLOON_H
