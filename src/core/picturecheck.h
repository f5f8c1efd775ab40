#ifndef PICTURECHECK_H
#define PICTURECHECK_H

#include <QByteArray>
#include <QSize>
#include <QString>

#include <functional>

class QIODevice;

// Judges a picture from outside before a single pixel of it is decoded, so
// that no work grows with what a picture past the caller's bound holds:
// 1. a PNG's chunks walk from IHDR to IEND within its bytes, each but the
//    pixel data (IDAT) small (see PngChunks): its decoder allocates what a
//    chunk declares while it looks for the size;
// 2. the size its header declares (for a GIF its logical screen, which the
//    decoder makes whole for the first frame) is judged by the caller;
// 3. then, only for a picture within the caller's bound, the work that the
//    header does not declare: a PNG's pixel data must inflate to no more
//    than its rows (see PngPixelData), and a JPEG have no more scans than
//    JpegScans::MaxScans, each a pass over the whole picture.
//
// Every reader of pictures from outside judges them here. No state: any
// thread may judge.
class PictureCheck
{
public:
    // The most bytes a PNG chunk other than pixel data may hold.
    static const qint64 MaxPngChunkBytes = 1024 * 1024;

    // Why a declared size is past the caller's bound; empty within it.
    using SizeRefusal = std::function<QString(const QSize &declared)>;

    // Whether the picture on device, from its current position, in format
    // (as QImageReader names it; formats other than PNG and JPEG by their
    // size alone) may be decoded, or the reason in refusal. declared, when
    // given, receives the size the header declares. The device's position
    // is kept.
    static bool judge(QIODevice *device, const QByteArray &format, const SizeRefusal &pastBound, QString *refusal,
                      QSize *declared = nullptr);
};

#endif // PICTURECHECK_H
