#include "cversionnumber.h"

#include <QStringList>

CVersionNumber::CVersionNumber(int majorNumber, int minorNumber, int patchNumber)
    : major(majorNumber)
    , minor(minorNumber)
    , patch(patchNumber)
{
}

CVersionNumber::CVersionNumber(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    int *const fields[] = {&major, &minor, &patch};
    for (int i = 0; i < 3 && i < parts.size(); ++i) {
        bool ok = false;
        const int value = parts.at(i).toInt(&ok, 10);
        *fields[i] = ok ? value : 0;
    }
}

QString CVersionNumber::toString() const
{
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch);
}

bool CVersionNumber::operator<(const CVersionNumber &other) const
{
    if (major != other.major)
        return major < other.major;
    if (minor != other.minor)
        return minor < other.minor;
    return patch < other.patch;
}

bool CVersionNumber::operator==(const CVersionNumber &other) const
{
    return major == other.major && minor == other.minor && patch == other.patch;
}
