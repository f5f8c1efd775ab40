#ifndef GIFCODES_H
#define GIFCODES_H

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>

// Reads a GIF up to its first frame as its decoder reads it, and writes the
// GIF that the decoder is then to get: the header, the logical screen and
// its colour table, the transparency the decoder took from the extensions
// before the frame (as one well-formed graphic-control block), the first
// frame's header and colour table, and its LZW codes, cut after the
// sub-block in which the frame's pixels are complete. Whatever else the
// bytes hold (extensions of any shape, further frames, codes past the
// frame, what follows them) never reaches the decoder, so no way of reading
// them otherwise than the decoder does can make it do work not judged here.
//
// The decoder runs every code of a frame to the end of its data, and each
// code stands for as many pixels as its table entry is long: a frame of one
// pixel can hold codes standing for thousands of pixels a byte. The codes
// are followed with only the length of each table entry, as the decoder
// builds its table, without decoding a pixel.
//
//     GifCodes gif(bytes);
//     ... judge gif.declaredSize() and gif.walkedSize() ...
//     const QByteArray judged = gif.written();
class GifCodes
{
public:
    explicit GifCodes(const QByteArray &gif);

    // What the decoder allocates for the first frame: the logical screen,
    // or where the screen gives no side, the frame's far edge; invalid when
    // the decoder meets no whole frame header.
    QSize declaredSize() const { return m_declared; }
    // The pixels the decoder walks over for the first frame: its width by
    // the rows it walks until it can draw no more (its last, or the first
    // past the screen, where the decoder stops moving down).
    QSize walkedSize() const { return m_walked; }

    // The GIF as its decoder is to get it; empty with the reason in
    // refusal() when there is no first frame to decode.
    QByteArray written() const;
    QString refusal() const { return m_refusal; }

private:
    void read();
    int rowsDrawn() const;

    const QByteArray m_gif;
    QSize m_declared;
    QSize m_walked;
    // The screen's colour table ends here.
    int m_screenEnd = 0;
    // The transparent colour the decoder holds as the frame begins; -1 none.
    int m_transparent = -1;
    // The first frame: its introducer, its place and flags, where its code
    // size byte stands.
    int m_frameAt = -1;
    QRect m_frame;
    int m_frameFlags = 0;
    int m_codesAt = -1;
    QString m_refusal;
};

#endif // GIFCODES_H
