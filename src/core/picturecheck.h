#ifndef PICTURECHECK_H
#define PICTURECHECK_H

#include <QByteArray>
#include <QImageReader>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class BudgetedBytes;
class QIODevice;

// Judges a picture from outside before a single pixel of it is decoded, so
// that no work grows with what a picture past the caller's bound holds, and
// writes the bytes its decoder is to get: the decoder never reads the
// outside bytes themselves, only what was written here from what was
// judged, so no way of reading a file otherwise than the check does can make
// the decoder do work the check did not see.
// 1. The size the decoder will allocate is judged by the caller first: a
//    PNG's header, a GIF's logical screen (where it gives a side) and the
//    rows its first frame walks, a JPEG's or a BMP's size as the decoder's
//    own reader finds it (a BMP's rows whatever the sign of its height).
// 2. Then, only for a picture within the caller's bound, what the header
//    does not declare: a PNG's pixel data must inflate to no more than its
//    rows (see PngPixelData), a JPEG have no more scans than
//    JpegScans::MaxScans, each a pass over the whole picture; a GIF's
//    codes are cut where its first frame is drawn (see GifCodes).
// 3. What the decoder gets: a PNG's first header and the chunks that draw
//    it (see PngChunks), its pixel data as inflated here, stored, so they
//    are inflated once; a GIF's screen, colour tables, transparency and
//    first frame; a JPEG's segments and scans as walked; a BMP as it is.
//
// Every reader of pictures from outside judges them here and decodes only
// what comes back, through JudgedPicture. No state: any thread may judge.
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
    // reason in refusal. declared, when given, receives the size the decoder
    // will allocate. A PNG is read up to its IEND and the device left after
    // it; a picture in another format is the rest of the device.
    static QByteArray judge(QIODevice *device, const QByteArray &format, const SizeRefusal &pastBound,
                            QString *refusal, QSize *declared = nullptr);

    // The CPU time a decode may take, in the decoding thread: several times
    // what the slowest picture within the program's bounds takes.
    static qint64 decodeBudgetMs();
    // For tests: a budget of their own (0: the program's again).
    static void setDecodeBudgetMs(qint64 ms);
};

// The decoder of the bytes PictureCheck::judge() gave back, in their format
// only (never one guessed from the bytes, which the check did not judge),
// within the decode budget of the thread that makes it.
//
//     JudgedPicture picture(judged, format);
//     if (!picture.read(&image, &refusal)) ...
class JudgedPicture
{
public:
    JudgedPicture(const QByteArray &bytes, const QByteArray &format);
    ~JudgedPicture();

    // For its options and its size; read through read().
    QImageReader &reader() { return m_reader; }

    // Decodes the picture: false with the reason in refusal when the
    // decoder fails or the budget runs out first.
    bool read(QImage *image, QString *refusal);

    // The refusal of a picture whose decode outlasts the budget.
    static QString overBudget();

private:
    std::unique_ptr<BudgetedBytes> m_device;
    QImageReader m_reader;

    Q_DISABLE_COPY(JudgedPicture)
};

#endif // PICTURECHECK_H
