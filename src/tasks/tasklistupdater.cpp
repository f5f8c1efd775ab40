#include "tasklistupdater.h"

#include "core/trace.h"
#include "tasks/taskschecker.h"
#include "tasks/tasksloader.h"

TaskListUpdater::TaskListUpdater(QObject *parent)
    : QObject(parent)
    , mpChecker(new TasksChecker(this))
{
    connect(mpChecker, &TasksChecker::updateTaskList, this, &TaskListUpdater::loadTasks);
}

TasksLoader *TaskListUpdater::loader() const
{
    return mpLoader.data();
}

void TaskListUpdater::check()
{
    qDebug() << Z_FUNC << ": check";
    mpChecker->check();
}

void TaskListUpdater::loadTasks()
{
    if (!mpLoader)
        mpLoader = new TasksLoader(this);
    mpLoader->load();
}
