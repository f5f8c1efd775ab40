#include "buildconstants.h"

// Defined for this file only by src/core/CMakeLists.txt, so a new number
// rebuilds one object.
#if !defined(ZIRKO_VERSION) || !defined(ZIRKO_REVISION) || !defined(ZIRKO_BUILD_NUMBER)
#error "build constants are missing"
#endif

namespace BuildConstants {

QString applicationName()
{
    return QStringLiteral("Zirko Team");
}

QString versionNumber()
{
    return QStringLiteral(ZIRKO_VERSION);
}

QString applicationVersion()
{
    return QStringLiteral("Linux/") + versionNumber();
}

int revision()
{
    return ZIRKO_REVISION;
}

int buildNumber()
{
    return ZIRKO_BUILD_NUMBER;
}

} // namespace BuildConstants
