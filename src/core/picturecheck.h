#ifndef PICTURECHECK_H
#define PICTURECHECK_H

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QSize>
#include <QString>

#include <functional>

class QIODevice;

// Judges a picture from outside before a single pixel of it is decoded, so
// that no work grows with what a picture past the caller's bound holds, and
// gives the bytes its decoder is to get:
// 1. a PNG's chunks walk from IHDR to IEND within its bytes, each but the
//    pixel data (IDAT) small, the header once and the pixel data in one run
//    (see PngChunks); only the chunks that make its pixels and say how its
//    colours are meant are kept for the decoder: it allocates what the
//    others declare and inflates the compressed ones (text, profiles), each
//    time it reads the picture;
// 2. the size its header declares is judged by the caller: for a GIF its
//    logical screen grown to hold the first frame, which the decoder
//    makes whole; for a BMP its rows, stored from the top or the bottom;
// 3. then, only for a picture within the caller's bound, the work that the
//    header does not declare: a PNG's pixel data must inflate to no more
//    than its rows (see PngPixelData), a JPEG have no more scans than
//    JpegScans::MaxScans, each a pass over the whole picture, and a GIF
//    frame's codes stand for no more pixels than it holds (see GifCodes).
//
// Every reader of pictures from outside judges them here and decodes only
// what comes back. No state: any thread may judge.
class PictureCheck
{
public:
    // The most bytes a PNG chunk other than pixel data may hold.
    static const qint64 MaxPngChunkBytes = 1024 * 1024;

    // Why a declared size is past the caller's bound; empty within it.
    using SizeRefusal = std::function<QString(const QSize &declared)>;

    // The picture on device, from its current position, in format (as
    // QImageReader names it; formats other than PNG, JPEG and GIF by their
    // size alone), judged: the bytes to hand its decoder, or empty with the
    // reason in refusal. declared, when given, receives the size the header
    // declares. A PNG is read up to its IEND and the device left after it;
    // a picture in another format is the rest of the device.
    static QByteArray judge(QIODevice *device, const QByteArray &format, const SizeRefusal &pastBound,
                            QString *refusal, QSize *declared = nullptr);
};

// The decoder of the bytes PictureCheck::judge() gave back, in their format
// only: never one guessed from the bytes, which the check did not judge.
//
//     JudgedPicture picture(drawn, format);
//     picture.reader().read(&image);
class JudgedPicture
{
public:
    JudgedPicture(const QByteArray &bytes, const QByteArray &format);

    QImageReader &reader() { return m_reader; }

private:
    QByteArray m_bytes;
    QBuffer m_buffer;
    QImageReader m_reader;

    Q_DISABLE_COPY(JudgedPicture)
};

#endif // PICTURECHECK_H
