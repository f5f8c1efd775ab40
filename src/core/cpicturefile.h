#ifndef CPICTUREFILE_H
#define CPICTUREFILE_H

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class QIODevice;
class QImageReader;

// Reads a picture from a file that another program, or a damaged index,
// may name: only a regular file (a FIFO or a device is refused without
// waiting on it), no larger than the caller allows, whose header declares
// a size within the caller's bounds. For a PNG every chunk must also fit in
// the file, and every chunk but the pixel data stay small, since the
// decoder allocates what a chunk declares before reading it, and the pixel
// data inflate to no more than the rows (see PngPixelData). A JPEG may
// have no more scans than JpegScans allows, since each is a pass over the
// whole picture. All of this is checked before a single pixel is decoded.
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

    // The most bytes a PNG chunk other than pixel data (IDAT) may hold.
    static const qint64 MaxPngChunkBytes = 1024 * 1024;

    // The picture in the format (as QImageReader names it; no guessing from
    // the content), or a null image with the reason in refusal.
    static QImage read(const QString &path, const QByteArray &format, const Limits &limits, QString *refusal);

    // Whether the PNG on device, from its current position, is a chain of
    // chunks from IHDR to IEND that each fit in the device's bytes (see
    // PngChunks), within the bound above, whose pixel data inflate to no
    // more than its rows (see PngPixelData); the position is kept.
    static bool checkPngChunks(QIODevice *device, QString *refusal);

    // Whether the JPEG on device, from its current position, has no more
    // scans than JpegScans::MaxScans; the position is kept.
    static bool checkJpegScans(QIODevice *device, QString *refusal);

    // The size the decoder of reader's picture will allocate, as its header
    // declares it, before anything is decoded; invalid when the header gives
    // none. For a GIF that is its logical screen where it is larger than the
    // first frame, which is all QImageReader::size() gives. The device is
    // read where it stands, as for reading the picture.
    static QSize declaredSize(QImageReader *reader);
};

#endif // CPICTUREFILE_H
