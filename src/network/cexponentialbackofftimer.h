#ifndef CEXPONENTIALBACKOFFTIMER_H
#define CEXPONENTIALBACKOFFTIMER_H

#include <QObject>
#include <QScopedPointer>
#include <QString>

class CExponentialBackoffTimerPrivate;

// Spaces out retries after failures. Each start() arms a single-shot wait of
// a random length below a bound that doubles with every start since the last
// reset(): 500 ms, 1 s, 2 s ... up to 512 s from the eleventh start on. The
// name only tells timers apart in the trace. Lives in the creating thread;
// constructing one reseeds that thread's generator (CRandom) with the time.
class CExponentialBackoffTimer : public QObject
{
    Q_OBJECT
    Q_DECLARE_PRIVATE(CExponentialBackoffTimer)

public:
    static const int BaseDelay = 500;
    static const int MaxExponent = 10;

    explicit CExponentialBackoffTimer(const QString &name, QObject *parent = nullptr);
    ~CExponentialBackoffTimer() override;

    bool isActive() const;
    // The wait armed by the latest start(), -1 before the first.
    int interval() const;
    // Starts since construction or the last reset().
    int attempts() const;
    // The exclusive upper bound of the wait after the given number of starts.
    static int bound(int attempts);
    static int bound(int attempts, int baseDelay);

    // The first bound, BaseDelay unless set; tests shorten it.
    int baseDelay() const;
    void setBaseDelay(int ms);

signals:
    void timeout();

public slots:
    void start();
    void reset();
    void stop();

private:
    QScopedPointer<CExponentialBackoffTimerPrivate> d_ptr;
};

#endif // CEXPONENTIALBACKOFFTIMER_H
