#ifndef TESTSUPPORT_H
#define TESTSUPPORT_H

#include <QString>

// Helpers shared by the tests.
namespace TestSupport {
// The per-test settings folder made by run-test.sh (a temporary one elsewhere).
QString configDir();
// A TCP port on 127.0.0.1 that was free a moment ago.
quint16 freePort();
} // namespace TestSupport

#endif // TESTSUPPORT_H
