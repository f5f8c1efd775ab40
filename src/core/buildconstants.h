#ifndef BUILDCONSTANTS_H
#define BUILDCONSTANTS_H

#include <QString>

// Numbers fixed when the program is built (set in the top-level
// CMakeLists.txt): the start-up line, the application version and the about
// dialog all read them from here.
namespace BuildConstants {
// "Zirko Team"
QString applicationName();
// The version number alone, "3.12.19".
QString versionNumber();
// "Linux/" and the version number.
QString applicationVersion();
int revision();
int buildNumber();
} // namespace BuildConstants

#endif // BUILDCONSTANTS_H
