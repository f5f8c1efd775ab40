#ifndef BENCHUTIL_H
#define BENCHUTIL_H

// Small helpers shared by the bench programs: medians and the process's own
// memory figures from /proc.
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QVector>
#include <algorithm>

namespace Bench {

inline double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    const int n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM").
inline qint64 statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// A screen-like picture of the size: bands of colour, not one flat fill.
inline QPixmap bandedPicture(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb((x / 7) % 256, (y / 5) % 256, ((x + y) / 11) % 256);
    }
    return QPixmap::fromImage(image);
}

// Starts a new peak: the kernel sets VmHWM back to the current VmRSS.
inline void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace Bench

#endif // BENCHUTIL_H
