#ifndef CSIGNALHELPERTHREAD_H
#define CSIGNALHELPERTHREAD_H

#include <QThread>

class QSocketNotifier;

// Relay of SIGQUIT: watches the reading end of the signal socket pair and
// turns each byte into bang_posix_signal(). The object and its notifier live
// on the thread that created them (the GUI thread), so the signal is emitted
// there; the thread itself only runs an empty event loop.
class CSignalHelperThread : public QThread
{
    Q_OBJECT
public:
    explicit CSignalHelperThread(QObject *parent = nullptr);
    ~CSignalHelperThread() override;

    void setSocket(int fd);

public slots:
    void handleSigQuit();

signals:
    void bang_posix_signal();

private:
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
};

#endif // CSIGNALHELPERTHREAD_H
