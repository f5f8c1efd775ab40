#include "cpixelizefilter.h"

#include "core/trace.h"

#include <QImage>

namespace {
// Sums the colour of the samples of a block that lie inside the image and
// paints them their mean when the block is complete.
class BlockPainter
{
public:
    explicit BlockPainter(QImage *image)
        : mBits(image->bits())
        , mStride(image->bytesPerLine())
        , mWidth(image->width())
        , mHeight(image->height())
    {
    }

    // Adds the pixels of [x, x + width) in row y that lie inside the image.
    void add(int x, int y, int width)
    {
        mRows[mCount++] = {x, y, width};
        if (y < 0 || y >= mHeight)
            return;
        const QRgb *line = reinterpret_cast<const QRgb *>(mBits + qsizetype(y) * mStride);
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
                QRgb *line = reinterpret_cast<QRgb *>(mBits + qsizetype(row.y) * mStride);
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
    uchar *mBits;
    const qsizetype mStride;
    const int mWidth;
    const int mHeight;
    Row mRows[4];
    int mCount = 0;
    uint mInside = 0;
    uint mRed = 0;
    uint mGreen = 0;
    uint mBlue = 0;
};
} // namespace

void CPixelizeFilter::setSource(const QPixmap &source)
{
    clear();
    mSource = source;
}

QPixmap CPixelizeFilter::pixelize(const QRect &region)
{
    if (mSource.isNull())
        return mResult;
    const QRect pictureRect(QPoint(0, 0), mSource.size());
    const QRect r = region.isNull() ? pictureRect : region;
    // Checked before any picture is made: the region's copy is as large
    // as the region.
    if (r.isEmpty() || r.width() > pictureRect.width() || r.height() > pictureRect.height() || !r.intersects(pictureRect)) {
        qWarning() << Z_FUNC << ": region" << r << "refused: it must be a region on the picture of size" << mSource.size()
                   << "and be no larger";
        return mResult;
    }
    if (!pictureRect.contains(r))
        qWarning() << Z_FUNC << ": region" << r << "reaches past the picture of size" << mSource.size()
                   << "; only its part on the picture is pixelized";
    mRegion = r;

    QImage image = mSource.toImage();
    // Colours as they are, not premultiplied; one 32-bit word a pixel.
    const QImage::Format format = image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    if (image.format() != format)
        image = image.convertToFormat(format);
    BlockPainter blocks(&image);

    const int x0 = r.left();
    const int y0 = r.top();
    const int h = r.height();
    const int w = r.width() - r.width() % 2;
    for (int x = x0; x < x0 + w; x += 6) {
        for (int y = y0; y < y0 + h; ++y) {
            blocks.add(x, y, 6);
            if (blocks.count() == 4)
                blocks.flush();
        }
    }
    // The samples left at the end.
    blocks.flush();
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
    mResult = QPixmap::fromImage(std::move(image));
    return mResult;
}

QPixmap CPixelizeFilter::pixelizedRegion() const
{
    if (mResult.isNull() || mRegion.isNull() || mRegion == QRect(QPoint(0, 0), mResult.size()))
        return mResult;
    // QImage's copy keeps the region's size where it reaches past the
    // picture (transparent there); the pixmap's would shrink it.
    return QPixmap::fromImage(mResult.toImage().copy(mRegion));
}

void CPixelizeFilter::clear()
{
    mSource = QPixmap();
    mResult = QPixmap();
    mRegion = QRect();
}
