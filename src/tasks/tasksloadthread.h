#ifndef TASKSLOADTHREAD_H
#define TASKSLOADTHREAD_H

#include <QThread>

#include "network/cnetworkerror.h"
#include "network/ctasklist.h"

// One task-list load (TasksLoader) on a worker thread with an event loop of
// its own. done() reports the end of the load, whatever its outcome; the
// owner then quits the thread's loop, waits for it and deletes it.
class TasksLoadThread : public QThread
{
    Q_OBJECT
public:
    explicit TasksLoadThread(QObject *parent = nullptr);

signals:
    void taskListAvailable(const CTaskList &list);
    void done();

public slots:
    void handleTasks();
    void handleNetworkError(const CNetworkError &error);

protected:
    void run() override;
};

#endif // TASKSLOADTHREAD_H
