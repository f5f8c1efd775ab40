#ifndef GIFCODES_H
#define GIFCODES_H

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QVector>

// Walks a GIF's blocks as its decoder will meet them and tells what each
// frame's LZW codes stand for, without decoding a pixel. The decoder runs
// every code of a frame to the end of its data, and each code stands for
// as many pixels as its table entry is long: a frame of one pixel can hold
// codes that stand for thousands of pixels a byte, all walked past the
// frame's end for nothing. The walk keeps the length of each table entry,
// as the decoder builds its table, and refuses a frame whose codes stand
// for more pixels than it holds (nor more than the declared size holds).
//
//     GifCodes gif(bytes);
//     if (!gif.declaredSize().isValid()) ... no size ...
//     ... judge the declared size ...
//     if (!gif.walk()) ... gif.refusal() ...
//
// What the decoder stops at (an unknown block, codes it cannot take, the
// end of the bytes) ends the walk there: the decoder walks no further
// either.
class GifCodes
{
public:
    explicit GifCodes(const QByteArray &gif);

    // What the decoder makes for the first frame: the logical screen, grown
    // to hold the first frame where it lies; invalid when the bytes hold no
    // GIF header or no whole frame header.
    QSize declaredSize() const { return m_declared; }

    // Walks the codes of every frame; false once one stands for too much.
    bool walk();

    QString refusal() const { return m_refusal; }

private:
    // How a frame's codes ended: at the end of its data, where the decoder
    // stops reading them, or past the pixels it holds.
    enum FrameEnd { Next, Stopped, TooMany };
    FrameEnd frameCodes(int &at, qint64 pixels);

    const QByteArray m_gif;
    QSize m_declared;
    // Where the first block after the screen's colour table begins.
    int m_blocks = -1;
    // The length of each table entry, for every frame in turn.
    QVector<int> m_lengths;
    QString m_refusal;
};

#endif // GIFCODES_H
