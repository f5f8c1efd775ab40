#include "teamcache.h"

#include "account/cuserdata.h"
#include "core/czirko.h"
#include "core/trace.h"

#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>

namespace {

QMutex &fileMutex()
{
    static QMutex mutex;
    return mutex;
}

// The file opened in a user's group (by default the current user's); an
// empty user id means the top level of the file.
class CacheFile
{
public:
    explicit CacheFile(const QString &user = CUserData::userId())
        : m_locker(&fileMutex())
        , m_settings(TeamCache::fileName(), QSettings::IniFormat)
    {
        if (!user.isEmpty())
            m_settings.beginGroup(user);
    }
    ~CacheFile() { m_settings.sync(); }

    QSettings *operator->() { return &m_settings; }

private:
    QMutexLocker m_locker;
    QSettings m_settings;
};

template<typename T>
void writeArray(const QList<T> &items, const QString &array, const QString &key,
                const QString &user = CUserData::userId())
{
    CacheFile file(user);
    file->beginWriteArray(array);
    for (int i = 0; i < items.size(); ++i) {
        file->setArrayIndex(i);
        file->setValue(key, QVariant::fromValue(items.at(i)));
    }
    file->endArray();
}

// Begins reading an array; its size, but never more entries than the file
// holds, so a damaged size field cannot make a reader loop or fill memory.
int beginReadArray(CacheFile &file, const QString &array)
{
    const int declared = file->beginReadArray(array);
    const int present = file->childGroups().size();
    if (declared <= present)
        return declared;
    qWarning() << "TeamCache:" << array << "declares" << declared << "entries but the file holds"
               << present << "- only those are read";
    return present;
}

template<typename T>
QList<T> readArray(const QString &array, const QString &key)
{
    CacheFile file;
    QList<T> items;
    const int size = beginReadArray(file, array);
    for (int i = 0; i < size; ++i) {
        file->setArrayIndex(i);
        const QVariant value = file->value(key);
        // An unreadable entry counts as the type's empty value.
        items.append(value.userType() == qMetaTypeId<T>() ? value.value<T>() : T());
    }
    file->endArray();
    return items;
}

QString tasksGroup(const QString &contractId)
{
    return QStringLiteral("Tasks/") + contractId;
}

} // namespace

QString TeamCache::fileName()
{
    return CZirko::location(CZirko::TasksCacheLocation) + QDir::separator()
        + QStringLiteral("teams_and_tasks_cache.ini");
}

void TeamCache::writeTeamList(const QList<CTeam> &teams)
{
    if (teams.isEmpty())
        return;
    qDebug() << Z_FUNC << ": teams =" << teams;
    writeArray(teams, QStringLiteral("Teams"), QStringLiteral("team"));
}

void TeamCache::writeTeamList(const QList<CTeam> &teams, const QString &userId)
{
    if (teams.isEmpty())
        return;
    qDebug() << Z_FUNC << ": teams =" << teams << "user ==" << userId;
    writeArray(teams, QStringLiteral("Teams"), QStringLiteral("team"), userId);
}

QList<CTeam> TeamCache::teamList()
{
    return readArray<CTeam>(QStringLiteral("Teams"), QStringLiteral("team"));
}

void TeamCache::writeContractList(const QList<Contract> &contracts)
{
    if (contracts.isEmpty()) {
        qDebug() << Z_FUNC << ": contract list is empty!";
        return;
    }
    qDebug() << Z_FUNC << ": contracts =" << contracts;
    writeArray(contracts, QStringLiteral("Contracts"), QStringLiteral("contract"));
}

QList<Contract> TeamCache::contractList()
{
    return readArray<Contract>(QStringLiteral("Contracts"), QStringLiteral("contract"));
}

void TeamCache::writeTaskList(const CTaskList &list)
{
    if (list.isEmpty())
        return;
    const QList<CTask> tasks = list.tasks();
    CacheFile file;
    file->beginGroup(tasksGroup(list.contractId()));
    file->setValue(QStringLiteral("hash"), list.hash());
    file->setValue(QStringLiteral("url"), list.url());
    file->beginWriteArray(QStringLiteral("TaskList"), tasks.size());
    for (int i = 0; i < tasks.size(); ++i) {
        file->setArrayIndex(i);
        file->setValue(QStringLiteral("task"), QVariant::fromValue(tasks.at(i)));
    }
    file->endArray();
    file->endGroup();
}

CTaskList TeamCache::taskList(const Contract &contract)
{
    CTaskList list;
    if (!contract.isValid())
        return list;
    CacheFile file;
    file->beginGroup(tasksGroup(contract.contractId()));
    list.setHash(file->value(QStringLiteral("hash")).toString());
    list.setUrl(file->value(QStringLiteral("url")).toUrl());
    qDebug() << Z_FUNC << ": hash " << list.hash();
    qDebug() << Z_FUNC << ": contract id = " << contract.contractId();
    const int size = beginReadArray(file, QStringLiteral("TaskList"));
    qDebug() << Z_FUNC << ": size =" << size;
    for (int i = 0; i < size; ++i) {
        file->setArrayIndex(i);
        const QVariant value = file->value(QStringLiteral("task"));
        list.appendTask(value.userType() == qMetaTypeId<CTask>() ? value.value<CTask>() : CTask());
    }
    file->endArray();
    file->endGroup();
    return list;
}

QString TeamCache::taskListHash(const QString &contractId)
{
    CacheFile file;
    file->beginGroup(tasksGroup(contractId));
    return file->value(QStringLiteral("hash")).toString();
}
