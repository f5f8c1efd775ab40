#ifndef CCLOCK_H
#define CCLOCK_H

#include <QWidget>

// A small countdown dial of at most 60 seconds: a green pie that shrinks by
// one step a second, the seconds left written over it. Emits timeExpired()
// once when the count passes zero.
class CClock : public QWidget
{
    Q_OBJECT
public:
    explicit CClock(QWidget *parent = nullptr);

    // Seconds left; 0 while stopped.
    int seconds() const;
    bool isRunning() const { return mTimerId != -1; }

    // One step's length; tests shorten it, 0 restores 1000 ms.
    static void setTickInterval(int msec);
    static int tickInterval();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void timeExpired();

public slots:
    void setSeconds(int seconds);
    void start();
    void stop();
    void resume();
    void pause();

protected:
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int mSeconds = 0;
    int mTimerId = -1;
};

#endif // CCLOCK_H
