#ifndef DELAYEDSSBALLOON_H
#define DELAYEDSSBALLOON_H

#include <QScopedPointer>

#include "notifications/messageballoon.h"

class DelayedSSEvent;

// Counts down to a delayed capture; once gone, it hands the capture request
// on to the capture tool, so that it is not in the picture itself.
class DelayedSSBalloon : public MessageBalloon
{
    Q_OBJECT
public:
    explicit DelayedSSBalloon(QWidget *parent = nullptr);
    ~DelayedSSBalloon() override;

    int remaining() const { return mRemaining; }

public slots:
    void setDelayTime(int seconds);
    // Keeps a copy; the caller keeps its own.
    void setEvent(DelayedSSEvent *event);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void updateMessage();

    int mRemaining = 0;
    QScopedPointer<DelayedSSEvent> mspEvent;
};

#endif // DELAYEDSSBALLOON_H
