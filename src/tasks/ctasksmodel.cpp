#include "ctasksmodel.h"

#include "account/cuserdata.h"
#include "account/teamcache.h"
#include "core/cgivenupthreads.h"
#include "core/trace.h"
#include "tasks/tasksloadthread.h"

#include <QFileInfo>
#include <QFileSystemWatcher>

CTasksModel::CTasksModel(QObject *parent)
    : QAbstractListModel(parent)
    , mpWatcher(new QFileSystemWatcher(this))
    , mFileName(TeamCache::fileName())
{
    insertPlaceholder(CUserData::currentContract());
    connect(mpWatcher, &QFileSystemWatcher::fileChanged, this, &CTasksModel::handleTasksCacheChanged);
    connect(mpWatcher, &QFileSystemWatcher::directoryChanged, this, &CTasksModel::_q_folderChanged);
    const QString folder = QFileInfo(mFileName).absolutePath();
    if (!mpWatcher->addPath(folder))
        qWarning() << Z_FUNC << ": can't watch the tasks cache folder" << folder;
    watchFile();
    mSeen = fileState(mFileName);
}

CTasksModel::~CTasksModel()
{
    if (TasksLoadThread *thread = mpLoaderThread.data()) {
        // A load under way may hold its loop: the wait never goes past the
        // stop bound, nor the end of the program's; one that outlasts it is
        // the end's to await.
        thread->disconnect(this);
        thread->quit();
        CGivenUpThreads::deleteOrGiveUp(thread, "the task load");
    }
}

int CTasksModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : currentTasks().size();
}

int CTasksModel::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 1;
}

QVariant CTasksModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QVariant();
    const QList<CTask> tasks = currentTasks();
    if (index.row() < 0 || index.row() >= tasks.size())
        return QVariant();
    return tasks.at(index.row()).description();
}

CTask CTasksModel::task(int row) const
{
    const QList<CTask> tasks = currentTasks();
    return row >= 0 && row < tasks.size() ? tasks.at(row) : CTask();
}

CTask CTasksModel::taskById(const QString &id) const
{
    for (const CTask &task : currentTasks()) {
        if (task.id() == id)
            return task;
    }
    return CTask();
}

QUrl CTasksModel::tasksUrl() const
{
    return mTaskLists.value(CUserData::currentContract().contractId()).url();
}

int CTasksModel::rowOf(const CTask &task) const
{
    return currentTasks().indexOf(task);
}

bool CTasksModel::isLoading() const
{
    return mpLoaderThread && mpLoaderThread->isRunning();
}

void CTasksModel::initialize(const Contract &contract)
{
    readCache(contract);
    loadTasks();
}

void CTasksModel::initialize()
{
    initialize(CUserData::currentContract());
}

void CTasksModel::clear()
{
    beginResetModel();
    mTaskLists.clear();
    insertPlaceholder(CUserData::currentContract());
    endResetModel();
    emit modelEmpty(isEmpty());
}

void CTasksModel::readCache(const Contract &contract)
{
    qDebug() << Z_FUNC << ": current =" << contract;
    const CTaskList list = TeamCache::taskList(contract);
    beginResetModel();
    mTaskLists.clear();
    mTaskLists.insert(contract.contractId(), list);
    insertPlaceholder(contract);
    endResetModel();
    emit modelEmpty(isEmpty());
}

void CTasksModel::readCache()
{
    readCache(CUserData::currentContract());
}

void CTasksModel::setCurrentIndex(int row)
{
    mCurrentIndex = row;
}

void CTasksModel::handleTasksCacheChanged(const QString &path)
{
    Q_UNUSED(path)
    // A file replaced by a rename is no longer watched.
    watchFile();
    mSeen = fileState(mFileName);
    readCache();
}

void CTasksModel::_q_folderChanged()
{
    // Other files of the folder change too: only a new state of the cache
    // file (written, replaced, made or removed) counts.
    const FileState state = fileState(mFileName);
    if (state == mSeen)
        return;
    handleTasksCacheChanged(mFileName);
}

void CTasksModel::removeTasksLoader()
{
    qDebug() << Z_FUNC << ": thread is null " << mpLoaderThread.isNull();
    if (!mpLoaderThread)
        return;
    const bool running = mpLoaderThread->isRunning();
    qDebug() << Z_FUNC << ": thread is active " << running;
    if (!running)
        return;
    qDebug() << Z_FUNC << ": try to stop thread";
    mpLoaderThread->quit();
    mpLoaderThread->wait();
    qDebug() << Z_FUNC << ": remove thread";
    delete mpLoaderThread.data();
    mpLoaderThread.clear();
}

void CTasksModel::loadTasks()
{
    initTasksLoader();
    mpLoaderThread->start(QThread::InheritPriority);
}

void CTasksModel::initTasksLoader()
{
    qDebug() << Z_FUNC << ": thread is null " << mpLoaderThread.isNull();
    if (mpLoaderThread)
        return;
    qDebug() << Z_FUNC << ": create tasks load thread";
    mpLoaderThread = new TasksLoadThread();
    connect(mpLoaderThread.data(), &TasksLoadThread::done, this, &CTasksModel::removeTasksLoader);
}

void CTasksModel::insertPlaceholder(const Contract &contract)
{
    if (!mTaskLists.contains(contract.contractId()))
        mTaskLists.insert(contract.contractId(), CTaskList());
    CTaskList list = mTaskLists.value(contract.contractId());
    if (!list.tasks().contains(CTask())) {
        CTaskList withPlaceholder;
        withPlaceholder.setUrl(list.url());
        withPlaceholder.setContractId(list.contractId());
        withPlaceholder.setHash(list.hash());
        CTask placeholder;
        placeholder.setDescription(tr("- select an activity (required) -"));
        withPlaceholder.appendTask(placeholder);
        for (const CTask &task : list.tasks())
            withPlaceholder.appendTask(task);
        list = withPlaceholder;
    }
    mTaskLists.insert(CUserData::currentContract().contractId(), list);
}

QList<CTask> CTasksModel::currentTasks() const
{
    return mTaskLists.value(CUserData::currentContract().contractId()).tasks();
}

bool CTasksModel::isEmpty() const
{
    return currentTasks().size() <= 1;
}

void CTasksModel::watchFile()
{
    if (QFileInfo::exists(mFileName) && !mpWatcher->files().contains(mFileName))
        mpWatcher->addPath(mFileName);
}

CTasksModel::FileState CTasksModel::fileState(const QString &path)
{
    const QFileInfo info(path);
    FileState state;
    state.exists = info.exists();
    if (state.exists) {
        state.size = info.size();
        state.modified = info.lastModified();
        state.changed = info.metadataChangeTime();
    }
    return state;
}
