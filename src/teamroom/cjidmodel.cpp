#include "cjidmodel.h"

#include <QHash>
#include <QMutex>

namespace {
QMutex &tableLock()
{
    static QMutex lock;
    return lock;
}

QHash<QString, QString> &table()
{
    static QHash<QString, QString> names;
    return names;
}
} // namespace

void CJidModel::setUserName(const QString &jid, const QString &name)
{
    QMutexLocker locker(&tableLock());
    table().insert(jid, name);
}

QString CJidModel::userName(const QString &jid)
{
    QMutexLocker locker(&tableLock());
    return table().value(jid);
}
