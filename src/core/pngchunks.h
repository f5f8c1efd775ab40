#ifndef PNGCHUNKS_H
#define PNGCHUNKS_H

#include <QByteArray>
#include <QString>

class QIODevice;

// Walks the chunks of a PNG as its decoder will meet them: the signature,
// IHDR first and only there, the pixel data (IDAT) in one run, IEND last,
// at most MaxChunks. A chunk whose length field declares more than the
// bytes that follow is refused, never passed on: the decoder allocates what
// a chunk declares before it reads it. A header that comes again, or pixel
// data resumed after other chunks, the decoder refuses as well, yet only
// once it has inflated what came before: the walk refuses them first.
//
//     PngChunks chunks(device);
//     while (chunks.next())
//         ... chunks.type(), chunks.offset(), chunks.length() ...
//     if (!chunks.refusal().isEmpty())
//         ... refused ...
//
// The device is read where it stands and left wherever the walk ends.
class PngChunks
{
public:
    // The pixel data of the largest picture the program writes, in the
    // encoder's 8 KiB chunks, and more.
    static const int MaxChunks = 65536;

    explicit PngChunks(QIODevice *device);

    // Steps to the next chunk; false after IEND or once the PNG is refused.
    bool next();

    // The chunk stepped to: its type, its first byte (the length field)
    // counted from the signature, its data bytes, and its whole size with
    // the length, type and checksum around the data.
    QByteArray type() const { return m_type; }
    qint64 offset() const { return m_offset; }
    qint64 length() const { return m_length; }
    qint64 size() const { return 12 + m_length; }
    // The type for a log line: as it is when it is four letters, else in hex.
    QString typeName() const;

    // Why the PNG is refused; empty while the walk goes on and after IEND.
    QString refusal() const { return m_refusal; }

private:
    bool refuse(const QString &reason);

    QIODevice *m_device;
    qint64 m_start;
    qint64 m_total;
    int m_count = 0;
    bool m_done = false;
    // Where the pixel data stand: not met yet, in their run, or over.
    enum { BeforePixels, InPixels, AfterPixels } m_pixels = BeforePixels;
    QByteArray m_type;
    qint64 m_offset = 0;
    qint64 m_length = 0;
    QString m_refusal;
};

#endif // PNGCHUNKS_H
