#include "trace.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>

namespace Trace {

QString functionName(const char *signature)
{
    // Q_FUNC_INFO is a static string per function, so its address is a
    // stable key and each name is derived once.
    static QMutex mutex;
    static QHash<const char *, QString> cache;
    QMutexLocker locker(&mutex);
    auto it = cache.constFind(signature);
    if (it != cache.constEnd())
        return it.value();

    static const QRegularExpression arguments(QStringLiteral("\\(.*\\)$"));
    static const QRegularExpression firstWord(QStringLiteral("^[^\\s]+"));
    QString name = QString::fromLatin1(signature);
    name.remove(arguments);
    name.remove(firstWord);
    name = name.trimmed();
    cache.insert(signature, name);
    return name;
}

} // namespace Trace
