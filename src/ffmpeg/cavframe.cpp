#include "cavframe.h"

#include <utility>

#include "core/trace.h"
#include "ffmpeg/cffmpeg.h"

#include <QDebug>

#include <climits>

namespace {
QSharedPointer<AVFrame> ownPicture(AVFrame *picture)
{
    return QSharedPointer<AVFrame>(picture, [](AVFrame *held) { CFFMpeg::instance()->freeFrame(held); });
}

QSharedPointer<uint8_t> ownBuffer(uint8_t *buffer)
{
    CFFMpeg::av_free_f release = CFFMpeg::instance()->get_av_free();
    return QSharedPointer<uint8_t>(buffer, [release](uint8_t *held) {
        if (release)
            release(held);
    });
}
} // namespace

void CAvFrame::registerType()
{
    if (QMetaType::type("CAvFrame") == QMetaType::UnknownType)
        qRegisterMetaType<CAvFrame>("CAvFrame");
}

CAvFrame::CAvFrame()
    : mWidth(0)
    , mHeight(0)
    , mPixelFormat(CFFMpeg::noPixelFormat())
{
    registerType();
}

CAvFrame::CAvFrame(AVFrame *picture, int width, int height, PixelFormat format)
    : mWidth(width)
    , mHeight(height)
    , mPixelFormat(format)
{
    registerType();
    copyFrom(picture);
}

CAvFrame::CAvFrame(const QImage &image)
    : mWidth(0)
    , mHeight(0)
    , mPixelFormat(CFFMpeg::noPixelFormat())
{
    registerType();
    if (image.isNull() || image.format() != QImage::Format_RGB888) {
        qWarning() << Z_FUNC << ": not an RGB888 image:" << image.format();
        return;
    }
    mImage = image;
    mWidth = image.width();
    mHeight = image.height();
    mPixelFormat = PIX_FMT_RGB24;
    wrapImage();
}

CAvFrame::CAvFrame(const CAvFrame &other)
    : mWidth(other.mWidth)
    , mHeight(other.mHeight)
    , mPixelFormat(other.mPixelFormat)
{
    registerType();
    if (!other.mImage.isNull()) {
        mImage = other.mImage;
        wrapImage();
    } else if (!other.isNull()) {
        copyFrom(other.frame());
    }
}

CAvFrame &CAvFrame::operator=(const CAvFrame &other)
{
    if (&other == this || other.isNull())
        return *this;
    mWidth = other.mWidth;
    mHeight = other.mHeight;
    mPixelFormat = other.mPixelFormat;
    if (!other.mImage.isNull()) {
        mImage = other.mImage;
        wrapImage();
    } else {
        copyFrom(other.frame());
    }
    return *this;
}

CAvFrame &CAvFrame::operator=(CAvFrame &&other) noexcept
{
    if (&other == this || other.isNull())
        return *this;
    mpPicture.swap(other.mpPicture);
    mpBuffer.swap(other.mpBuffer);
    mImage.swap(other.mImage);
    std::swap(mWidth, other.mWidth);
    std::swap(mHeight, other.mHeight);
    std::swap(mPixelFormat, other.mPixelFormat);
    return *this;
}

CAvFrame::~CAvFrame() = default;

bool CAvFrame::isAcceptedSize(int width, int height)
{
    // The libraries' own bound (av_image_check_size), for every major.
    return width > 0 && height > 0 && (qint64(width) + 128) * (qint64(height) + 128) < INT_MAX / 8;
}

void CAvFrame::copyFrom(AVFrame *picture)
{
    mpPicture.reset();
    mpBuffer.reset();
    mImage = QImage();
    if (!picture)
        return;
    if (!isAcceptedSize(mWidth, mHeight)) {
        qWarning() << Z_FUNC << ": refused a picture of" << mWidth << "x" << mHeight;
        return;
    }
    CFFMpeg *ffmpeg = CFFMpeg::instance();
    CFFMpeg::av_malloc_f allocate = ffmpeg->get_av_malloc();
    const int size = ffmpeg->pictureSize(mPixelFormat, mWidth, mHeight);
    if (!allocate || !ffmpeg->get_av_free() || size <= 0) {
        qDebug() << Z_FUNC << ": at [1] no copy, size" << size;
        return;
    }
    AVFrame *copy = ffmpeg->allocFrame();
    if (!copy)
        return;
    QSharedPointer<AVFrame> pictureOwner = ownPicture(copy);
    auto *buffer = static_cast<uint8_t *>(allocate(size_t(size)));
    if (!buffer)
        return;
    QSharedPointer<uint8_t> bufferOwner = ownBuffer(buffer);
    if (!ffmpeg->fillPicture(copy, buffer, mPixelFormat, mWidth, mHeight)
        || !ffmpeg->copyPicture(copy, picture, mPixelFormat, mWidth, mHeight)) {
        qDebug() << Z_FUNC << ": at [2] copy failed";
        return;
    }
    mpPicture = pictureOwner;
    mpBuffer = bufferOwner;
}

void CAvFrame::wrapImage()
{
    mpPicture.reset();
    mpBuffer.reset();
    CFFMpeg *ffmpeg = CFFMpeg::instance();
    AVFrame *picture = ffmpeg->allocFrame();
    if (!picture) {
        mImage = QImage();
        return;
    }
    QSharedPointer<AVFrame> pictureOwner = ownPicture(picture);
    uint8_t **data = ffmpeg->pictureData(picture);
    int *linesize = ffmpeg->pictureLinesize(picture);
    if (!data || !linesize) {
        qDebug() << Z_FUNC << ": at [1] no picture layout";
        mImage = QImage();
        return;
    }
    // constBits(): the image is shared and must not detach into a copy.
    data[0] = const_cast<uint8_t *>(mImage.constBits());
    linesize[0] = mImage.bytesPerLine();
    mpPicture = pictureOwner;
}

void CAvFrame::setData(AVFrame *picture, uint8_t *buffer, int width, int height, PixelFormat format)
{
    if (picture && picture == mpPicture.data())
        return;
    clear();
    if (picture)
        mpPicture = ownPicture(picture);
    if (buffer)
        mpBuffer = ownBuffer(buffer);
    mWidth = width;
    mHeight = height;
    mPixelFormat = format;
}

void CAvFrame::clear()
{
    mpPicture.reset();
    mpBuffer.reset();
    mImage = QImage();
    mWidth = 0;
    mHeight = 0;
    mPixelFormat = CFFMpeg::noPixelFormat();
}

QImage CAvFrame::toImage() const
{
    if (isNull())
        return QImage();
    if (!mImage.isNull())
        return mImage;
    CFFMpeg *ffmpeg = CFFMpeg::instance();
    if (!isAcceptedSize(mWidth, mHeight)) {
        qWarning() << Z_FUNC << ": refused a picture of" << mWidth << "x" << mHeight;
        return QImage();
    }
    const int *linesize = ffmpeg->pictureLinesize(frame());
    // Rows of width × 3 bytes exist only in a packed RGB picture.
    if (mPixelFormat != PIX_FMT_RGB24 || !linesize || linesize[0] < qint64(mWidth) * 3) {
        qWarning() << Z_FUNC << ": not an RGB picture: format" << mPixelFormat << "width" << mWidth << "line"
                   << (linesize ? linesize[0] : 0);
        return QImage();
    }
    QImage image(mWidth, mHeight, QImage::Format_RGB888);
    if (image.isNull())
        return image;
    for (int row = 0; row < mHeight; ++row)
        ffmpeg->copyImageLine(&image, row, frame(), mWidth);
    return image;
}
