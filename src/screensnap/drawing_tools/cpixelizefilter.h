#ifndef CPIXELIZEFILTER_H
#define CPIXELIZEFILTER_H

#include <QPixmap>
#include <QRect>

// Hides a region of a picture under blocks of one colour. The region is cut
// into strips 6 columns wide (after an odd width is made even), left to
// right; each strip is walked top to bottom a row of six pixels at a time,
// and every four rows of six, 24 samples, form a block that takes their
// truncated mean colour, opaque. A block may run on from the foot of one
// strip into the head of the next, and the last strip may reach up to 5
// columns past the region.
//
// What the blocks would leave readable is averaged too, over the samples it
// has: the samples left at the end (fewer than 24), and the region's last
// column when the even width drops it and no strip covers it (in blocks of
// 4 rows). Only pixels inside the picture are read or written; a block with
// samples past the picture's edge takes the mean of those inside.
//
// A region larger than the picture, or outside it, is refused with a
// warning before anything is allocated; the filter then keeps what it had.
class CPixelizeFilter
{
public:
    // Clears source, result and region, then keeps the source.
    void setSource(const QPixmap &source);
    // Pixelizes the region (the whole picture when it is null) of the
    // source into the result, and returns the result.
    QPixmap pixelize(const QRect &region);
    // Pixelizes the region as pixelize() does, but makes only the region's
    // part of the result, and returns it (what pixelizedRegion() gives).
    QPixmap pixelizeRegion(const QRect &region);
    // The region's part of the result (zero where the region lies past the
    // picture).
    QPixmap pixelizedRegion() const;
    QRect rect() const { return mRegion; }
    void clear();

private:
    // Checks the region, then writes the blocks into *pixels, which covers
    // the returned rectangle of the picture (null when refused); *source is
    // the picture they were read from. Makes the region's part.
    QRect apply(const QRect &region, QImage *pixels, QImage *source);

    QPixmap mSource;
    QPixmap mResult;
    QPixmap mShown;
    QRect mRegion;
};

#endif // CPIXELIZEFILTER_H
