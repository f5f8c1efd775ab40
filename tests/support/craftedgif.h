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
} // namespace CraftedGif

#endif // CRAFTEDGIF_H
