#include "wholefile.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

bool readWholeFile(const QString &fileName, qint64 limit, QByteArray *bytes)
{
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC);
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
