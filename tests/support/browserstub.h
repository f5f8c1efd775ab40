#ifndef BROWSERSTUB_H
#define BROWSERSTUB_H

#include <QStringList>

// The recording xdg-open stub (support/bin/xdg-open) that run-test.sh puts
// first on PATH: what the program handed to the desktop's URL handler.
namespace BrowserStub {
QString logFile();
// One entry per call: its arguments joined by blanks.
QStringList calls();
void clear();
// Waits until at least count calls are recorded; false on time-out.
bool waitForCalls(int count, int timeoutMs = 10000);
} // namespace BrowserStub

#endif // BROWSERSTUB_H
