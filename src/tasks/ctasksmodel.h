#ifndef CTASKSMODEL_H
#define CTASKSMODEL_H

#include <QAbstractListModel>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QUrl>

#include "network/contract.h"
#include "network/ctasklist.h"

class QFileSystemWatcher;
class TasksLoadThread;

// The current contract's tasks as the teams-and-tasks cache holds them, with
// the placeholder "- select an activity (required) -" first. initialize()
// reads the cache and starts a load from the server (TasksLoadThread); the
// fresh list arrives through the cache file, which the model watches and
// reads again whenever it changes. The watch is on the file's folder too,
// so it holds when the file is replaced by a rename and when it does not
// exist yet. Lives on the thread of its views.
class CTasksModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit CTasksModel(QObject *parent = nullptr);
    ~CTasksModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The row the user chose; only the owner sets it.
    int currentIndex() const { return mCurrentIndex; }
    // The task at row; a null task outside the list (row 0 is the placeholder).
    CTask task(int row) const;
    // The first task with that id; a null task when none has it.
    CTask taskById(const QString &id) const;
    QUrl tasksUrl() const;
    // The row of the task with the same id; -1 when the list lacks it.
    int rowOf(const CTask &task) const;
    bool isLoading() const;

signals:
    void modelEmpty(bool empty);

public slots:
    void initialize(const Contract &contract);
    void initialize();
    void clear();
    void readCache(const Contract &contract);
    void readCache();
    void setCurrentIndex(int row);
    void handleTasksCacheChanged(const QString &path);
    void removeTasksLoader();
    void loadTasks();

private slots:
    void _q_folderChanged();

private:
    struct FileState
    {
        bool exists = false;
        qint64 size = -1;
        QDateTime modified;
        QDateTime changed;
        bool operator==(const FileState &other) const
        {
            return exists == other.exists && size == other.size && modified == other.modified && changed == other.changed;
        }
    };
    static FileState fileState(const QString &path);

    void initTasksLoader();
    void insertPlaceholder(const Contract &contract);
    QList<CTask> currentTasks() const;
    bool isEmpty() const;
    void watchFile();

    QHash<QString, CTaskList> mTaskLists;
    int mCurrentIndex = -1;
    QFileSystemWatcher *mpWatcher;
    QString mFileName;
    FileState mSeen;
    QPointer<TasksLoadThread> mpLoaderThread;
};

#endif // CTASKSMODEL_H
