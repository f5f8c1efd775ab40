#ifndef CRAFTEDGIF_H
#define CRAFTEDGIF_H

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QSize>

// GIF files built field by field, for readers that must refuse what a
// header declares before the decoder allocates it.
namespace CraftedGif {
// A GIF89a of one black frame at frame's place on a logical screen of that
// size (16 bits a side), with a two-colour table.
QByteArray picture(const QSize &screen, const QRect &frame);
// A GIF89a of one frame at frame's place on a screen of that size, with a
// four-colour table, whose pixels (indices 0 to 3, as many as given, which
// may be more or fewer than the frame holds) are LZW-coded as an encoder
// codes them: the table grows, its codes widen, and it starts over once
// full.
QByteArray encoded(const QSize &screen, const QRect &frame, const QByteArray &pixels);
// A 1 x 1 GIF whose codes each define the next table entry until the table
// is full, then repeat the longest: about 2,700 pixels a byte of its data,
// which is about that many bytes.
QByteArray longCodes(int bytes);

// Blocks to build a GIF of any shape from.
// "GIF89a" and the logical screen, with a global table of colours entries
// (none for 0; else a power of two from 2 to 256), each its own colour.
QByteArray screen(const QSize &size, int colours, int background = 0);
// An extension: its label, each block after its size byte, the empty block.
QByteArray extension(quint8 label, const QList<QByteArray> &blocks);
// A graphic-control extension of the transparent index (-1: none).
QByteArray graphicControl(int transparent, int disposal = 0);
// A frame's header at place, with a local table of colours entries (none
// for 0), interlaced or not; its codes follow.
QByteArray frame(const QRect &place, int colours = 0, bool interlaced = false);
// How an encoder codes pixels (colour indices) at rootBits: the code size,
// the sub-blocks (the first of firstBlock bytes), the empty one. The table
// starts over once full, or with clearWhenFull false goes on full; endCode
// false leaves the end code out.
QByteArray codes(const QByteArray &pixels, int rootBits, bool clearWhenFull = true, bool endCode = true,
                 int firstBlock = 255);
// Codes that stand for thousands of pixels each, as longCodes() has them:
// the code size, then sub-blocks of them (the first of firstBlock bytes)
// of about bytes in all, the empty one.
QByteArray longCodeData(int bytes, int firstBlock = 255);

// A GIF read two ways: after an extension of label (0xf9 or 0xff) whose
// first block is empty, a walk of the blocks as they are meant sees the
// extension end there and a 1 x 1 frame of one code follow; the decoder
// takes the empty block as the extension's fixed one, the next byte (the
// frame's ",", 44) as the size of a block to skip, and meets behind it a
// frame at hidden on a screen of that size with codes (as codes() or
// longCodeData() write them, whose first block is at most 209 bytes). From
// the hidden frame's second block on, both read the same blocks.
QByteArray twoWays(quint8 label, const QSize &screen, const QRect &hidden, const QByteArray &codes);
} // namespace CraftedGif

#endif // CRAFTEDGIF_H
