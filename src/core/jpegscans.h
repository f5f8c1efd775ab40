#ifndef JPEGSCANS_H
#define JPEGSCANS_H

#include <QString>

class QIODevice;

// Counts the scans of a JPEG as its decoder will meet them, before any is
// decoded. A scan is a pass over every block of the components it names,
// yet it may take a few bytes of file, and nothing in the header says how
// many follow: what a JPEG costs grows with their number, so past
// MaxScans it is refused.
//
//     JpegScans scans(device);
//     if (!scans.walk())
//         ... scans.refusal() ...
//
// Markers are found the way the decoder finds them: any bytes between
// segments and inside the entropy-coded data up to a 0xFF that is neither
// stuffing (0xFF00) nor fill (more 0xFF), markers without a length (restarts
// and the reserved ones) stepped over, and a segment's length of less than
// its own two bytes taken as two. What the decoder would refuse anyway (not
// a JPEG, cut, an unknown marker) is left to it: the walk only counts.
// The device is read where it stands and left wherever the walk ends.
class JpegScans
{
public:
    // A progressive encoder writes at most six scans a component (the usual
    // colour picture ten, CMYK eighteen); many more is a file that repeats
    // passes for what they cost.
    static const int MaxScans = 64;

    explicit JpegScans(QIODevice *device);

    // Walks to the end of the picture (its EOI, or the end of the device);
    // false once the picture is refused.
    bool walk();

    // The scans met so far.
    int count() const { return m_count; }
    // Why the picture is refused; empty while it is not.
    QString refusal() const { return m_refusal; }

private:
    QIODevice *m_device;
    int m_count = 0;
    QString m_refusal;
};

#endif // JPEGSCANS_H
