#ifndef TASKLISTUPDATER_H
#define TASKLISTUPDATER_H

#include <QObject>
#include <QPointer>

class TasksChecker;
class TasksLoader;

// Loads the task list again whenever the checker finds the server's hash
// different from the cached one.
class TaskListUpdater : public QObject
{
    Q_OBJECT
public:
    explicit TaskListUpdater(QObject *parent = nullptr);

    TasksChecker *checker() const { return mpChecker; }
    TasksLoader *loader() const;

public slots:
    void check();
    void loadTasks();

private:
    TasksChecker *mpChecker;
    QPointer<TasksLoader> mpLoader;
};

#endif // TASKLISTUPDATER_H
