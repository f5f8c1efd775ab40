#include "regularfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QDebug>

#include "core/trace.h"

namespace {
// A descriptor of a regular file, or -1 with errno set (EINVAL for a file of
// another kind). Opened without blocking, as a FIFO's open would wait for a
// writer; blocking again once the file is known to be regular, as a FUSE or
// network file system may answer a non-blocking read with EAGAIN.
int openRegular(const QString &fileName)
{
    int fd;
    do {
        fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        qWarning().noquote() << Z_FUNC << ": at [1] not read, the descriptor of" << fileName
                             << "cannot be made blocking:" << QString::fromLocal8Bit(strerror(error));
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}
} // namespace

bool readWholeFile(const QString &fileName, qint64 limit, QByteArray *bytes)
{
    const int fd = openRegular(fileName);
    if (fd < 0)
        return false;
    bytes->clear();
    char chunk[16384];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || bytes->size() + got > limit) {
            ::close(fd);
            return got == 0;
        }
        bytes->append(chunk, int(got));
    }
}

bool openRegularFile(QFile *file, QString *problem, QIODevice::OpenMode extra)
{
    const int fd = openRegular(file->fileName());
    if (fd < 0) {
        *problem = errno == EINVAL ? QStringLiteral("not a regular file") : QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    if (!file->open(fd, QIODevice::ReadOnly | extra, QFileDevice::AutoCloseHandle)) {
        *problem = file->errorString();
        ::close(fd);
        return false;
    }
    problem->clear();
    return true;
}
