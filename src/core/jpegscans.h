#ifndef JPEGSCANS_H
#define JPEGSCANS_H

#include <QByteArray>
#include <QString>

// Walks a JPEG's markers as its decoder will meet them, counts its scans
// before any is decoded, and writes the JPEG the decoder is then to get:
// the segments walked, each scan's coded bytes, up to the end of the
// picture. A scan is a pass over every block of the components it names,
// yet it may take a few bytes of file, and nothing in the header says how
// many follow: what a JPEG costs grows with their number, so past MaxScans
// it is refused.
//
//     JpegScans scans(bytes);
//     if (!scans.walk())
//         ... scans.refusal() ...
//     ... decode scans.written() ...
//
// Markers are found the way the decoder finds them: any bytes between
// segments and inside the entropy-coded data up to a 0xFF that is neither
// stuffing (0xFF00) nor fill (more 0xFF), markers without a length (restarts
// and the reserved ones) stepped over, and a segment's length of less than
// its own two bytes taken as two. What is written keeps every segment the
// decoder draws with; stray bytes between segments, comments and
// application data (but the JFIF and Adobe ones, which say how the colours
// are coded) are left out, and nothing after the end of the picture.
class JpegScans
{
public:
    // A progressive encoder writes at most six scans a component (the usual
    // colour picture ten, CMYK eighteen); many more is a file that repeats
    // passes for what they cost.
    static const int MaxScans = 64;

    explicit JpegScans(const QByteArray &jpeg);

    // Walks to the end of the picture (its EOI, or the end of the bytes);
    // false once the picture is refused.
    bool walk();

    // The scans met so far.
    int count() const { return m_count; }
    // Why the picture is refused; empty while it is not.
    QString refusal() const { return m_refusal; }
    // What the walk wrote: empty for bytes that do not start as a JPEG.
    QByteArray written() const { return m_written; }

private:
    const QByteArray m_jpeg;
    QByteArray m_written;
    int m_count = 0;
    QString m_refusal;
};

#endif // JPEGSCANS_H
