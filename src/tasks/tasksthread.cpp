#include "tasksthread.h"

#include "tasks/tasklistupdater.h"

TasksThread::TasksThread(QObject *parent)
    : QThread(parent)
{
}

void TasksThread::run()
{
    TaskListUpdater updater;
    updater.check();
    exec();
}
