#ifndef TESTSUPPORT_H
#define TESTSUPPORT_H

#include <QApplication>
#include <QImage>
#include <QMap>
#include <QString>
#include <QTest>
#include <QThread>
#include <QVariant>

#include "support/procmemory.h"

class QProcess;

// Helpers shared by the tests.
namespace TestSupport {
// The per-test settings folder made by run-test.sh (a temporary one elsewhere).
QString configDir();
// Writes one key through the program's settings store ("Group/key") and
// reads one back, as the program itself would.
void storeSetting(const QString &key, const QVariant &value);
QVariant storedSetting(const QString &key);
// Runs a desktop tool (xdotool, xprop, xset) in a UTF-8 locale and waits
// for it; true when it ended with 0.
bool runTool(const QString &program, const QStringList &arguments);
// A TCP port on 127.0.0.1 that was free a moment ago.
quint16 freePort();
// The names of this process's threads, as /proc shows them: a QThread's
// object name, or its class name when it has none (15 characters at most).
QStringList threadNames();
// Makes a file or folder unwritable, or writable again: immutable through
// chattr for root (whom file modes do not stop), its write bits otherwise.
// False when that could not be done (chattr on a file system without it).
// Undo it before the folder is removed.
bool setUnwritable(const QString &path, bool unwritable);

// An INI settings file read without the toolkit's settings classes, for
// checking what the program wrote: full keys ("Advanced/General/loggingOn",
// "%20" and "\\" decoded, "[%General]" as group "General") to their values
// with escapes decoded and enclosing double quotes removed. Typed values keep
// their "@Variant(" or "@ByteArray(" text. Counts go to sections and keyLines.
QMap<QString, QString> readIniFile(const QString &fileName, int *sections = nullptr, int *keyLines = nullptr);

// For a program whose application runs under the crash supervisor, that is
// under ptrace: the sanitizer's leak check stops threads with ptrace itself
// and cannot do so there, so it is turned off for that process.
void runsUnderPtrace(QProcess &process);
// Ends a helper program the test started: asked first, killed after 3 s.
void stopProcess(QProcess &process);

// Random pixels, the same for a seed: a picture whose JPEG stays large
// (about 3 bytes a pixel at quality 100).
QImage noiseImage(const QSize &size, quint32 seed = 7);
// Starts a peer script of tests/support (name, with arguments) under python3
// and reads the first line it prints, {"port": N}; 0, with error set, when
// it did not come up. Python's start-up alone can take seconds on a loaded
// machine: the wait leaves room to spare.
quint16 startPeerScript(QProcess &process, const QString &script, const QStringList &arguments, QString *error);
// Ends a peer script started so: the end of its standard input stops it;
// killed after 5 s.
void endPeerScript(QProcess &process);
// Appends options ("handle_sigbus=0") to the sanitizer options of a program
// the test starts, for one that faults on purpose.
void addSanitizerOptions(QProcess &process, const QString &options);
// Preloads a library into a program the test starts, ahead of those preloaded
// already (the tests' own resolver stays), and of the sanitizer's runtime.
void preloadLibrary(QProcess &process, const QString &library);

// The first shown top-level window of class T, null when none is shown.
template<typename T>
T *visibleTopLevel()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<T *>(widget)) {
            if (found->isVisible())
                return found;
        }
    }
    return nullptr;
}

// The child of class T named name; the test program stops when there is
// none, as the form it checks has changed.
template<typename T>
T *namedChild(QObject *parent, const char *name)
{
    T *found = parent->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

// Lets the event loop run until a count (paints, signals received) has not
// changed for 300 ms: what was still in flight has arrived.
template<typename Count>
void waitUntilSteady(Count count)
{
    for (int seen = -1; seen != count();) {
        seen = count();
        QTest::qWait(300);
    }
}

// Runs the event loop until the thread has finished. A spy on
// QThread::finished would miss an end that came before its wait() started,
// and then wait out its whole timeout.
inline bool waitForFinished(const QThread &thread, int timeoutMs)
{
    return QTest::qWaitFor([&thread] { return thread.isFinished(); }, timeoutMs);
}
} // namespace TestSupport

#endif // TESTSUPPORT_H
