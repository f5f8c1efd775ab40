#ifndef CRAFTEDPNG_H
#define CRAFTEDPNG_H

#include <QByteArray>

// PNG files built chunk by chunk, for readers that must refuse what a file
// declares before they believe it.
namespace CraftedPng {
// The eight bytes every PNG starts with.
QByteArray signature();
// One chunk with its checksum; length is what its header declares (the
// data's size when negative).
QByteArray chunk(const QByteArray &type, const QByteArray &data, qint64 length = -1);
// The IHDR chunk of a picture of that size, bit depth and colour type,
// interlaced or not.
QByteArray header(quint32 width, quint32 height, int depth = 1, int colourType = 0, bool interlaced = false);
// A whole, valid black picture of one bit a pixel: a few bytes a row on
// disk however large it is.
QByteArray blank(quint32 width, quint32 height);
// A black picture of one bit a pixel, interlaced or not, whose pixel data
// inflate to that many bytes of zeros, however many its rows take.
QByteArray inflating(quint32 width, quint32 height, int inflated, bool interlaced = false);
// A black picture of one bit a pixel whose pixel data are the zlib stream
// pixels, whatever its rows take.
QByteArray withPixelData(quint32 width, quint32 height, const QByteArray &pixels);
// A 1 x 1 picture with its one row, then a header again declaring width x
// height with pixels as its pixel data (a zlib stream).
QByteArray withHeaderAgain(quint32 width, quint32 height, const QByteArray &pixels);
// A 1 x 1 picture with that many compressed text chunks (zTXt), each a
// zlib stream in text (such as compressedZeros() makes).
QByteArray withCompressedText(int chunks, const QByteArray &text);
// A whole zlib stream of about that many bytes that inflates to nothing but
// zeros, a thousand for each of its bytes: made in a moment, however much
// it inflates to.
QByteArray compressedZeros(int bytes);
} // namespace CraftedPng

#endif // CRAFTEDPNG_H
