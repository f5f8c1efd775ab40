#ifndef REGULARFILE_H
#define REGULARFILE_H

#include <QByteArray>
#include <QFile>
#include <QString>

// Files that another program, a damaged index or a peer may name are read
// only when they are regular files (a link to one counts): a device such as
// /dev/zero never ends, and opening a FIFO blocks until someone writes.

// Reads a small regular file whole with plain system calls (open, read to
// the end, close): Qt's open adds two stats, and a reader over a file
// device reads again at the end. False, with bytes undefined, when the file
// can't be opened or read, is no regular file or holds more than limit
// bytes; the caller then goes the usual way through openRegularFile().
bool readWholeFile(const QString &fileName, qint64 limit, QByteArray *bytes);

// Opens the file named by file read-only (with extra, e.g. Unbuffered) when
// it is a regular file; false with the reason otherwise.
bool openRegularFile(QFile *file, QString *problem, QIODevice::OpenMode extra = QIODevice::NotOpen);

#endif // REGULARFILE_H
