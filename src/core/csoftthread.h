#ifndef CSOFTTHREAD_H
#define CSOFTTHREAD_H

#include <QMutex>
#include <QThread>

// A worker thread with a stop flag that another thread sets and the worker
// polls. The flag is set from construction on; the owner clears it
// (setStopped(false)) before each start(), never run(), so that a stop
// right after the start is never undone. run() ends once isStopped() turns
// true; owners call stop() and wait for the end.
class CSoftThread : public QThread
{
    Q_OBJECT
public:
    explicit CSoftThread(QObject *parent = nullptr);
    ~CSoftThread() override;

    void setStopped(bool stopped);

public slots:
    void stop();
    bool isStopped();

private:
    bool m_stopped = true;
    QMutex m_mutex;
};

#endif // CSOFTTHREAD_H
