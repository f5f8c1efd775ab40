#include "trace.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>

namespace Trace {

// Length of the first blank-free word; blanks inside template brackets
// ("QPair<QString, QVariant>") belong to the word.
static int firstWordLength(const QString &text)
{
    int depth = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('<'))
            ++depth;
        else if (c == QLatin1Char('>') && depth > 0)
            --depth;
        else if (c.isSpace() && depth == 0)
            return i;
    }
    return text.size();
}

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

    // Qualifiers after the argument list (const, ref-qualifiers) and GCC's
    // template note go with it, so const members are named like the others.
    static const QRegularExpression arguments(
        QStringLiteral("\\(.*\\)(\\s*const)?(\\s*volatile)?(\\s*&&?)?(\\s*\\[with .*\\])?$"));
    QString name = QString::fromLatin1(signature);
    name.remove(arguments);
    // Specifiers before the return type go first, so static and virtual
    // functions are named like the other members.
    static const QRegularExpression specifiers(
        QStringLiteral("^\\s*((static|virtual|inline|explicit|constexpr|friend)\\s+)+"));
    name.remove(specifiers);
    name.remove(0, firstWordLength(name));
    name = name.trimmed();
    cache.insert(signature, name);
    return name;
}

} // namespace Trace
