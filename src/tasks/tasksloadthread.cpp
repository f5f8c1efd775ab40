#include "tasksloadthread.h"

#include "core/trace.h"
#include "tasks/tasksloader.h"

TasksLoadThread::TasksLoadThread(QObject *parent)
    : QThread(parent)
{
    // Its slots run on the worker thread, beside the loader.
    moveToThread(this);
}

void TasksLoadThread::run()
{
    auto *loader = new TasksLoader();
    connect(loader, &TasksLoader::networkError, this, &TasksLoadThread::handleNetworkError);
    connect(loader, &TasksLoader::finished, this, &TasksLoadThread::handleTasks);
    loader->load();
    exec();
    delete loader;
}

void TasksLoadThread::handleTasks()
{
    auto *loader = qobject_cast<TasksLoader *>(sender());
    if (!loader) {
        qDebug() << Z_FUNC << ": sender is null";
        return;
    }
    const CTaskList list = loader->taskList();
    if (!list.isEmpty())
        emit taskListAvailable(list);
    else
        qDebug() << Z_FUNC << ": tasks is empty, don't emit taskListAvailable";
    emit done();
}

void TasksLoadThread::handleNetworkError(const CNetworkError &error)
{
    qDebug() << Z_FUNC << ": " << error.errorString();
}
