#ifndef CABSTRACTNOTIFICATION_H
#define CABSTRACTNOTIFICATION_H

#include <QPointer>
#include <QWidget>

class QTimer;

// Base of the chat pop-up: a frameless tool-tip window that takes no focus,
// with a single-shot timer for the time it stands (3 s).
class CAbstractNotification : public QWidget
{
    Q_OBJECT
public:
    explicit CAbstractNotification(QWidget *parent = nullptr);

    int visibleTime() const { return mVisibleTime; }
    bool isTimeRunning() const;
    // Milliseconds left to stand; -1 when the time does not run.
    int remainingTime() const;

public slots:
    virtual void startTime();
    virtual void restartTime();
    virtual void pauseTime();
    virtual void timeExpired();

private:
    int mVisibleTime = 3000;
    QPointer<QTimer> mpTimer;
};

#endif // CABSTRACTNOTIFICATION_H
