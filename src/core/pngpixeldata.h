#ifndef PNGPIXELDATA_H
#define PNGPIXELDATA_H

#include <QByteArray>
#include <QString>

#include <memory>

// Inflates a PNG's pixel data (its IDAT chunks, in turn) as its decoder
// would, no further than the rows its header declares: the decoder inflates
// all of it before it is done, up to a thousand bytes for each byte of file,
// however small the picture. What is inflated is written straight into the
// PNG the decoder is to get, as one IDAT chunk of stored (uncompressed)
// blocks, which the decoder only copies: the pixel data are inflated once.
// Stops at the end of the compressed stream or at data the decoder cannot
// inflate either. The rows are what the header declares, so its size is
// judged first (PictureCheck does both, in that order).
//
//     PngPixelData pixels(ihdrData, &png);   // png: the chunks before
//     for each IDAT chunk: if (!pixels.add(data)) ... pixels.refusal() ...
//     pixels.finish();                       // then the chunks after
class PngPixelData
{
public:
    // header: the IHDR chunk's data, a picture the decoder takes (13 bytes,
    // a known colour type and depth). out: the PNG written so far; the IDAT
    // chunk goes after it.
    PngPixelData(const QByteArray &header, QByteArray *out);
    ~PngPixelData();

    // What the rows take inflated, a filter byte a row included; -1 when
    // the header gives no picture.
    static qint64 rowBytes(const QByteArray &header);

    // Inflates one chunk's data; false once the rows are exceeded.
    bool add(const char *data, qint64 length);
    // Ends the IDAT chunk: its last block, the stream's and the chunk's
    // checksums.
    void finish();

    QString refusal() const { return m_refusal; }

private:
    bool inflateInto();
    void endBlock(bool last);

    struct Stream;
    std::unique_ptr<Stream> m_stream;
    QByteArray *m_out;
    const qint64 m_rows;
    qint64 m_inflated = 0;
    // The IDAT chunk's length field, the block being filled and its fill.
    int m_chunk = 0;
    int m_block = 0;
    int m_fill = 0;
    quint32 m_crc = 0;
    bool m_done = false;
    QString m_refusal;

    Q_DISABLE_COPY(PngPixelData)
};

#endif // PNGPIXELDATA_H
