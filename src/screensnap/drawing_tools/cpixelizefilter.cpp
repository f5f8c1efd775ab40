#include "cpixelizefilter.h"

#include "core/trace.h"

#include <QImage>

namespace {
// Sums the colour of the samples of a block that lie inside the source and
// paints them their mean in the target when the block is complete. The
// source is only read, so a picture shared with the canvas is not copied;
// the target covers the part of the source the blocks reach, at origin.
class BlockPainter
{
public:
    BlockPainter(const QImage &source, QImage *target, const QPoint &origin)
        : mSource(source.constBits())
        , mSourceStride(source.bytesPerLine())
        , mTarget(target->bits())
        , mTargetStride(target->bytesPerLine())
        , mOrigin(origin)
        , mWidth(source.width())
        , mHeight(source.height())
    {
    }

    // Adds the pixels of [x, x + width) in row y that lie inside the source.
    void add(int x, int y, int width)
    {
        mRows[mCount++] = {x, y, width};
        if (y < 0 || y >= mHeight)
            return;
        const QRgb *line = reinterpret_cast<const QRgb *>(mSource + qsizetype(y) * mSourceStride);
        const int end = qMin(x + width, mWidth);
        for (int cx = qMax(x, 0); cx < end; ++cx) {
            const QRgb pixel = line[cx];
            mRed += qRed(pixel);
            mGreen += qGreen(pixel);
            mBlue += qBlue(pixel);
            ++mInside;
        }
    }
    int count() const { return mCount; }

    // Paints the blocks of 6 x 4 pixels from (x, y), count of them side by
    // side, all inside the source, their mean colour: the same as add() and
    // flush() for each, with the sums kept in registers (red and blue
    // together: 24 samples of 255 fit in 16 bits).
    void paintBlocks(int x, int y, int count)
    {
        const QRgb *in[4];
        QRgb *out[4];
        for (int row = 0; row < 4; ++row) {
            in[row] = reinterpret_cast<const QRgb *>(mSource + qsizetype(y + row) * mSourceStride) + x;
            out[row] = reinterpret_cast<QRgb *>(mTarget + qsizetype(y + row - mOrigin.y()) * mTargetStride) + x
                - mOrigin.x();
        }
        for (int block = 0; block < count; ++block) {
            uint redBlue = 0;
            uint green = 0;
            for (int row = 0; row < 4; ++row) {
                for (int cx = 0; cx < 6; ++cx) {
                    const QRgb pixel = in[row][cx];
                    redBlue += pixel & 0xff00ff;
                    green += (pixel >> 8) & 0xff;
                }
                in[row] += 6;
            }
            const QRgb mean = qRgb(int((redBlue >> 16) / 24), int(green / 24), int((redBlue & 0xffff) / 24));
            for (int row = 0; row < 4; ++row) {
                for (int cx = 0; cx < 6; ++cx)
                    out[row][cx] = mean;
                out[row] += 6;
            }
        }
    }

    // Paints the rows added so far their mean colour, opaque, and starts a
    // new block.
    void flush()
    {
        if (mInside > 0) {
            const QRgb mean = qRgb(int(mRed / mInside), int(mGreen / mInside), int(mBlue / mInside));
            for (int i = 0; i < mCount; ++i) {
                const Row &row = mRows[i];
                if (row.y < 0 || row.y >= mHeight)
                    continue;
                QRgb *line = reinterpret_cast<QRgb *>(mTarget + qsizetype(row.y - mOrigin.y()) * mTargetStride)
                    - mOrigin.x();
                const int end = qMin(row.x + row.width, mWidth);
                for (int cx = qMax(row.x, 0); cx < end; ++cx)
                    line[cx] = mean;
            }
        }
        mCount = 0;
        mInside = 0;
        mRed = mGreen = mBlue = 0;
    }

private:
    struct Row
    {
        int x;
        int y;
        int width;
    };
    // Taken once: scanLine() checks for a shared image on every call.
    const uchar *mSource;
    const qsizetype mSourceStride;
    uchar *mTarget;
    const qsizetype mTargetStride;
    const QPoint mOrigin;
    const int mWidth;
    const int mHeight;
    Row mRows[4];
    int mCount = 0;
    uint mInside = 0;
    uint mRed = 0;
    uint mGreen = 0;
    uint mBlue = 0;
};

// Copies the rows of the part of from (whose top left corner lies at
// origin) that falls inside the rectangle of to (whose top left corner lies
// at at); both of the same format.
void copyPixels(const QImage &from, const QPoint &origin, QImage *to, const QPoint &at)
{
    const QRect part = QRect(origin, from.size()) & QRect(at, to->size());
    if (part.isEmpty())
        return;
    const int bytes = part.width() * 4;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        memcpy(to->scanLine(y - at.y()) + (part.left() - at.x()) * 4,
               from.constScanLine(y - origin.y()) + (part.left() - origin.x()) * 4, bytes);
    }
}
} // namespace

void CPixelizeFilter::setSource(const QPixmap &source)
{
    clear();
    mSource = source;
}

QPixmap CPixelizeFilter::pixelize(const QRect &region)
{
    QImage pixels;
    QImage source;
    const QRect written = apply(region, &pixels, &source);
    if (written.isNull())
        return mResult;
    if (written == source.rect()) {
        mResult = written == mRegion ? mShown : QPixmap::fromImage(std::move(pixels));
        return mResult;
    }
    // The picture around what the blocks cover stays as it was.
    QImage whole = source.copy();
    copyPixels(pixels, written.topLeft(), &whole, QPoint(0, 0));
    mResult = QPixmap::fromImage(std::move(whole));
    return mResult;
}

QPixmap CPixelizeFilter::pixelizeRegion(const QRect &region)
{
    QImage pixels;
    QImage source;
    apply(region, &pixels, &source);
    return mShown;
}

QRect CPixelizeFilter::apply(const QRect &region, QImage *pixels, QImage *source)
{
    if (mSource.isNull())
        return QRect();
    const QRect pictureRect(QPoint(0, 0), mSource.size());
    const QRect r = region.isNull() ? pictureRect : region;
    // Checked before any picture is made: the region's copy is as large
    // as the region.
    if (r.isEmpty() || r.width() > pictureRect.width() || r.height() > pictureRect.height() || !r.intersects(pictureRect)) {
        qWarning() << Z_FUNC << ": region" << r << "refused: it must be a region on the picture of size" << mSource.size()
                   << "and be no larger";
        return QRect();
    }
    if (!pictureRect.contains(r))
        qWarning() << Z_FUNC << ": region" << r << "reaches past the picture of size" << mSource.size()
                   << "; only its part on the picture is pixelized";
    mRegion = r;
    mResult = QPixmap();

    // Shared with the pixmap, not copied: it is only read.
    *source = mSource.toImage();
    // Colours as they are, not premultiplied; one 32-bit word a pixel.
    const QImage::Format format = source->hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    if (source->format() != format)
        *source = source->convertToFormat(format);

    const int x0 = r.left();
    const int y0 = r.top();
    const int h = r.height();
    const int w = r.width() - r.width() % 2;
    const int strips = (w + 5) / 6;
    // The strips, and the dropped column of an odd width, on the picture.
    const QRect written = QRect(x0, y0, qMax(strips * 6, r.width()), h) & pictureRect;
    *pixels = QImage(written.size(), format);
    BlockPainter blocks(*source, pixels, written.topLeft());

    if (h % 4 == 0) {
        // No block runs from one strip into the next: the same blocks,
        // taken four rows at a time across the strips, which reads and
        // writes the picture line by line.
        // The strips wholly on the picture, [first, last).
        const int first = x0 >= 0 ? 0 : (-x0 + 5) / 6;
        const int last = qMax(first, qMin(strips, (pictureRect.width() - x0) / 6));
        for (int y = y0; y < y0 + h; y += 4) {
            const bool inside = y >= 0 && y + 4 <= pictureRect.height();
            for (int strip = 0; strip < strips; ++strip) {
                if (inside && strip == first && first < last) {
                    blocks.paintBlocks(x0 + strip * 6, y, last - first);
                    strip = last - 1;
                    continue;
                }
                for (int row = y; row < y + 4; ++row)
                    blocks.add(x0 + strip * 6, row, 6);
                blocks.flush();
            }
        }
    } else {
        for (int x = x0; x < x0 + w; x += 6) {
            const bool inside = x >= 0 && x + 6 <= pictureRect.width();
            for (int y = y0; y < y0 + h; ++y) {
                // A whole block of this strip on the picture.
                if (inside && blocks.count() == 0 && y >= 0 && y + 4 <= qMin(y0 + h, pictureRect.height())) {
                    blocks.paintBlocks(x, y, 1);
                    y += 3;
                    continue;
                }
                blocks.add(x, y, 6);
                if (blocks.count() == 4)
                    blocks.flush();
            }
        }
        // The samples left at the end.
        blocks.flush();
    }
    // The last column of an odd width, when no strip reaches it.
    if (r.width() % 2 && w % 6 == 0) {
        const int column = x0 + r.width() - 1;
        for (int y = y0; y < y0 + h; ++y) {
            blocks.add(column, y, 1);
            if (blocks.count() == 4)
                blocks.flush();
        }
        blocks.flush();
    }

    if (written == r) {
        QImage shown = *pixels;
        mShown = QPixmap::fromImage(std::move(shown));
    } else {
        // The region keeps its size where it reaches past the picture
        // (zero there); the strip past the region is left out.
        QImage shown(r.size(), format);
        shown.fill(0);
        copyPixels(*pixels, written.topLeft(), &shown, r.topLeft());
        mShown = QPixmap::fromImage(std::move(shown));
    }
    return written;
}

QPixmap CPixelizeFilter::pixelizedRegion() const
{
    return mShown;
}

void CPixelizeFilter::clear()
{
    mSource = QPixmap();
    mResult = QPixmap();
    mShown = QPixmap();
    mRegion = QRect();
}
