#ifndef CVERSIONNUMBER_H
#define CVERSIONNUMBER_H

#include <QString>

// A client version of three numbers, "major.minor.patch". Reading is lenient:
// a missing or non-numeric part counts as 0, parts after the third are
// ignored, so "3.13" is 3.13.0, "3.x.1" is 3.0.1 and "" is 0.0.0.
class CVersionNumber
{
public:
    CVersionNumber() = default;
    CVersionNumber(int majorNumber, int minorNumber, int patchNumber);
    explicit CVersionNumber(const QString &text);

    // "3.12.19"
    QString toString() const;

    bool operator<(const CVersionNumber &other) const;
    bool operator>(const CVersionNumber &other) const { return other < *this; }
    bool operator==(const CVersionNumber &other) const;
    bool operator!=(const CVersionNumber &other) const { return !(*this == other); }

    // Plain fields; never written as calls, since <sys/sysmacros.h> defines
    // major() and minor() as macros.
    int major = 0;
    int minor = 0;
    int patch = 0;
};

#endif // CVERSIONNUMBER_H
