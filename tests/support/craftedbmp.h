#ifndef CRAFTEDBMP_H
#define CRAFTEDBMP_H

#include <QByteArray>

class QImage;

// BMP files built field by field.
namespace CraftedBmp {
// The picture in 24 bits a pixel, its rows stored from the top down, as a
// negative height in its header says.
QByteArray topDown(const QImage &image);
} // namespace CraftedBmp

#endif // CRAFTEDBMP_H
