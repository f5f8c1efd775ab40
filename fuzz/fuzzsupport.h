#ifndef FUZZSUPPORT_H
#define FUZZSUPPORT_H

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: an application object on the offscreen
// platform, a HOME and settings folder of its own, and a quiet log (the
// readers log every refusal, which would only slow the runs down).
namespace FuzzSupport {

// Once, from LLVMFuzzerInitialize. With a malloc limit, libFuzzer ends the
// run at any single allocation of that many MiB or more, as though
// -malloc_limit_mb had been given (one on the command line still wins): for
// a reader whose bound says how much one input may take.
void init(int *argc, char ***argv, int mallocLimitMb = 0);
// init(), then the user "fuzz" signed in, with the storage folders made:
// for the readers of files kept per user.
void initWithUser(int *argc, char ***argv);
// The scratch folder of this run.
QString scratch();
// Writes the bytes to a file in the scratch folder and returns its path.
QString writeFile(const QString &name, const QByteArray &bytes);
// Removes every file of the scratch folder's sub-folder (made when missing).
QString emptyFolder(const QString &name);

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), int(size));
}

} // namespace FuzzSupport

#endif // FUZZSUPPORT_H
