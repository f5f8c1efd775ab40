#ifndef CRAFTEDGIF_H
#define CRAFTEDGIF_H

#include <QByteArray>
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
} // namespace CraftedGif

#endif // CRAFTEDGIF_H
