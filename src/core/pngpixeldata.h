#ifndef PNGPIXELDATA_H
#define PNGPIXELDATA_H

#include <QByteArray>
#include <QString>

#include <memory>

// Inflates a PNG's pixel data (its IDAT chunks, in turn) as its decoder
// will, counting what comes out, to tell pixel data that holds more than the
// rows its header declares: the decoder inflates all of it before it is
// done, up to a thousand bytes for each byte of file, however small the
// picture. Stops at the end of the compressed stream or at data the
// decoder cannot inflate either. The rows are what the header declares, so
// its size is judged first (PictureCheck does both, in that order).
//
//     PngPixelData pixels(ihdrData);
//     for each IDAT chunk: if (!pixels.add(data)) ... pixels.refusal() ...
class PngPixelData
{
public:
    // header: the IHDR chunk's data; one that is not 13 bytes long leaves
    // the picture to its decoder.
    explicit PngPixelData(const QByteArray &header);
    ~PngPixelData();

    // Inflates one chunk's data; false once the rows are exceeded.
    bool add(const QByteArray &data);

    // What the rows take inflated, a filter byte a row included; -1 when
    // the header gives no picture.
    qint64 rowBytes() const { return m_rows; }
    QString refusal() const { return m_refusal; }

private:
    struct Stream;
    std::unique_ptr<Stream> m_stream;
    qint64 m_rows = -1;
    qint64 m_inflated = 0;
    bool m_done = false;
    QString m_refusal;

    Q_DISABLE_COPY(PngPixelData)
};

#endif // PNGPIXELDATA_H
