#ifndef CPICTUREFILE_H
#define CPICTUREFILE_H

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Reads a picture from a file that another program, or a damaged index,
// may name: only a regular file (a FIFO or a device is refused without
// waiting on it), no larger than the caller allows, judged before a single
// pixel is decoded as PictureCheck judges pictures from outside: the size
// its header declares within the caller's bounds first, then what the
// header does not declare (a PNG's pixel data, a JPEG's scans, a GIF's
// codes); the decoder gets only what it needs to draw the picture.
//
// No state: any thread may read.
class CPictureFile
{
public:
    struct Limits
    {
        QSize maxSize;        // each side at most
        qint64 maxPixels = 0; // width times height at most
        qint64 maxBytes = 0;  // the file at most
    };

    // The picture in the format (as QImageReader names it; no guessing from
    // the content), or a null image with the reason in refusal.
    static QImage read(const QString &path, const QByteArray &format, const Limits &limits, QString *refusal);
};

#endif // CPICTUREFILE_H
