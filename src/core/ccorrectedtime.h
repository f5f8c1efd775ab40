#ifndef CCORRECTEDTIME_H
#define CCORRECTEDTIME_H

#include <QObject>

class QTimer;

// The corrected clock's ticker: lives in the clock's tick thread and emits
// bang_tick() once a second from handle_process() on. handle_stop() stops
// the tick and deletes the ticker, whose destruction emits finished() and so
// ends the tick thread.
class CCorrectedTime : public QObject
{
    Q_OBJECT
public:
    explicit CCorrectedTime(QObject *parent = nullptr);
    ~CCorrectedTime() override;

    // The tick, 1000 ms; settable so that a test need not wait whole seconds.
    static int tickInterval();
    static void setTickInterval(int milliseconds);

signals:
    void bang_tick();
    void finished();

public slots:
    void handle_process();
    void handle_stop();

private:
    QTimer *mpTimer = nullptr;
};

#endif // CCORRECTEDTIME_H
