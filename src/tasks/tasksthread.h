#ifndef TASKSTHREAD_H
#define TASKSTHREAD_H

#include <QThread>

// Runs the periodic task-list check (TaskListUpdater) on a worker thread of
// its own. Nothing starts it yet.
class TasksThread : public QThread
{
    Q_OBJECT
public:
    explicit TasksThread(QObject *parent = nullptr);

protected:
    void run() override;
};

#endif // TASKSTHREAD_H
