#ifndef WHOLEFILE_H
#define WHOLEFILE_H

#include <QByteArray>
#include <QString>

// Reads a small file whole with plain system calls (open, read to the end,
// close): Qt's open adds two stats, and a reader over a file device reads
// again at the end. False, with bytes undefined, when the file can't be
// opened or read or holds more than limit bytes; the caller then goes the
// usual way through QFile, which reports the reason.
bool readWholeFile(const QString &fileName, qint64 limit, QByteArray *bytes);

#endif // WHOLEFILE_H
