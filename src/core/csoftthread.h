#ifndef CSOFTTHREAD_H
#define CSOFTTHREAD_H

#include <QMutex>
#include <QThread>

// A worker thread with a stop flag that another thread sets and the worker
// polls: run() loops until isStopped() turns true; owners call stop() and
// wait for the end. The flag is cleared only when a run is started, on the
// owner's side (start(), or setStopped(false) before QThread::start()),
// never by run(): a stop that comes before the run has begun still ends it.
class CSoftThread : public QThread
{
    Q_OBJECT
public:
    explicit CSoftThread(QObject *parent = nullptr);
    ~CSoftThread() override;

    void setStopped(bool stopped);

public slots:
    // Clears the stop flag and starts a run; a thread still running is left
    // as it is, its stop flag too.
    void start(QThread::Priority priority = InheritPriority);
    void stop();
    bool isStopped() const;

private:
    bool m_stopped = true;
    mutable QMutex m_mutex;
};

#endif // CSOFTTHREAD_H
