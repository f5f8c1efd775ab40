#ifndef TESTSUPPORT_H
#define TESTSUPPORT_H

#include <QMap>
#include <QString>

// Helpers shared by the tests.
namespace TestSupport {
// The per-test settings folder made by run-test.sh (a temporary one elsewhere).
QString configDir();
// A TCP port on 127.0.0.1 that was free a moment ago.
quint16 freePort();

// An INI settings file read without the toolkit's settings classes, for
// checking what the program wrote: full keys ("Advanced/General/loggingOn",
// "%20" and "\\" decoded, "[%General]" as group "General") to their values
// with escapes decoded and enclosing double quotes removed. Typed values keep
// their "@Variant(" or "@ByteArray(" text. Counts go to sections and keyLines.
QMap<QString, QString> readIniFile(const QString &fileName, int *sections = nullptr, int *keyLines = nullptr);
} // namespace TestSupport

#endif // TESTSUPPORT_H
