#include "literaltext.h"

QString literalTitle(const QString &text)
{
    // The toolkit shows "[*][*]" as "[*]".
    QString title = text;
    return title.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
}
