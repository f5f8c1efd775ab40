#ifndef CIDLETHREAD_H
#define CIDLETHREAD_H

#include <atomic>

#include "core/csoftthread.h"

// Tells the whole program when the user becomes idle ([Zirko]
// "idleInterval" without input) and active again, through UserIdleEvent:
// one event per crossing of the threshold, none at the start while the
// user is active.
//
// It watches the server's idle-time counter (the SYNC extension's IDLETIME)
// with an alarm on an X connection of its own, sleeping until the counter
// crosses the threshold, so it costs nothing while nothing changes. A
// server without that counter is asked once a second instead, on the GUI
// thread where the toolkit's connection lives.
class CIdleThread : public CSoftThread
{
    Q_OBJECT
public:
    explicit CIdleThread(QObject *parent = nullptr);
    ~CIdleThread() override;

    bool isIdle() const { return m_idle; }
    // The interval of the fall-back polls, 1000 ms; settable for tests
    // (0 or less: 1000).
    static int pollInterval();
    static void setPollInterval(int milliseconds);
    // Off: poll even where the server has the counter (for tests).
    static void setWatchIdleCounter(bool watch);

protected:
    void timerEvent(QTimerEvent *event) override;
    void run() override;

private:
    bool watchIdleCounter();
    void startPolling();
    void report(bool idle);

    int m_timerId = -1;
    int m_threshold = 0;
    std::atomic<bool> m_idle{false};
};

#endif // CIDLETHREAD_H
