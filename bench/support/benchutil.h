#ifndef BENCHUTIL_H
#define BENCHUTIL_H

// Small helpers shared by the bench programs: medians, turns, a quiet
// message handler, the process's own memory figures from /proc, and busy
// pictures.
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRandomGenerator>
#include <QVector>
#include <algorithm>
#include <cstdio>

#include "support/procmemory.h"

namespace Bench {

inline double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    const int n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs both sides of a paired figure, ours first in even rounds and the
// reference first in odd ones, so that neither always finds the caches as
// the other left them.
template<typename Ours, typename Reference>
void inTurns(int round, Ours &&ours, Reference &&reference)
{
    if (round % 2) {
        reference();
        ours();
    } else {
        ours();
        reference();
    }
}

// A message handler that keeps warnings and worse on stderr and drops the
// trace lines, which would otherwise take part in the timings.
inline void quiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        fprintf(stderr, "%s\n", qPrintable(message));
}

// A field of the process's own /proc status in KiB ("VmRSS", "VmHWM").
inline qint64 statusKiB(const char *field)
{
    return TestSupport::memoryKiB(QCoreApplication::applicationPid(), field);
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
    TestSupport::resetPeakMemory(QCoreApplication::applicationPid());
}

// Text, gradients and photo-like noise: a desktop, not a flat colour.
inline QImage busyPicture(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(30, 60, 120));
    gradient.setColorAt(1, QColor(220, 200, 160));
    painter.fillRect(image.rect(), gradient);
    QRandomGenerator random(42);
    for (int i = 0; i < 40; ++i) {
        const QRect r(random.bounded(size.width()), random.bounded(size.height()), 80 + random.bounded(400),
                      60 + random.bounded(300));
        painter.fillRect(r, QColor::fromRgb(random.generate() | 0xff000000));
    }
    QImage noise(480, 360, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb((x * 3 + random.bounded(40)) & 255, (y * 2 + random.bounded(40)) & 255,
                                      random.bounded(256)));
    painter.drawImage(1300, 600, noise);
    painter.setPen(Qt::black);
    painter.setFont(QFont(QStringLiteral("Sans"), 11));
    for (int line = 0; line < 45; ++line)
        painter.drawText(40, 40 + line * 22,
                         QStringLiteral("%1  The quick brown fox jumps over the lazy dog; int main(int argc, char **argv) { return %1; }")
                             .arg(line));
    return image;
}

} // namespace Bench

#endif // BENCHUTIL_H
