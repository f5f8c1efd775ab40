#include "cvideoconverter.h"
#include "cvideoconverter_p.h"

#include "core/trace.h"
#include "ffmpeg/cffmpeg.h"

#include <QDebug>

#include <cstdlib>

namespace {
// SWS_BILINEAR
const int ScaleFlags = 2;
// The scaler writes whole blocks of pixels, past the picture's width and
// past its last line, and wants its lines aligned for its vector units: the
// target has lines of whole blocks of this many pixels, starting at
// multiples of this many bytes, and a block's bytes to spare at the end.
// That is more room than the libraries' own frames give it.
const int Block = 64;

// An RGB888 image of that size laid out for the scaler; a null image when
// the memory cannot be had.
QImage scalerTarget(int width, int height)
{
    const qint64 stride = qint64((width + Block - 1) / Block) * Block * 3;
    const qint64 size = stride * height + Block * 3;
    void *memory = std::aligned_alloc(Block, size_t(size));
    if (!memory)
        return QImage();
    return QImage(static_cast<uchar *>(memory), width, height, stride, QImage::Format_RGB888, std::free, memory);
}
} // namespace

CVideoConverterPrivate::CVideoConverterPrivate(CVideoConverter *converter)
    : q_ptr(converter)
{
}

CVideoConverterPrivate::~CVideoConverterPrivate()
{
    freeContext();
}

bool CVideoConverterPrivate::createContext(int width, int height, int pixelFormat)
{
    if (mpContext && width == mWidth && height == mHeight && pixelFormat == mPixelFormat)
        return true;
    freeContext();
    CFFMpeg::sws_getContext_f getContext = CFFMpeg::instance()->get_sws_getContext();
    if (!getContext)
        return false;
    mpContext = getContext(width, height, PixelFormat(pixelFormat), width, height, PIX_FMT_RGB24, ScaleFlags, nullptr,
                           nullptr, nullptr);
    qDebug() << Z_FUNC << ": context" << static_cast<void *>(mpContext) << "for" << width << "x" << height
             << "format" << pixelFormat;
    mWidth = width;
    mHeight = height;
    mPixelFormat = pixelFormat;
    return mpContext != nullptr;
}

void CVideoConverterPrivate::freeContext()
{
    if (!mpContext)
        return;
    if (CFFMpeg::sws_freeContext_f release = CFFMpeg::instance()->get_sws_freeContext())
        release(mpContext);
    mpContext = nullptr;
}

CVideoConverter::CVideoConverter(QObject *parent)
    : QObject(parent)
    , d_ptr(new CVideoConverterPrivate(this))
{
}

CVideoConverter::~CVideoConverter() = default;

CAvFrame CVideoConverter::convertFrame(const CAvFrame &frame)
{
    if (frame.isNull()) {
        qDebug() << "CVideoConverter: frame to convert is invalid";
        return CAvFrame();
    }
    return convertPicture(frame.frame(), frame.width(), frame.height(), frame.pixelFormat());
}

CAvFrame CVideoConverter::convertPicture(AVFrame *source, int width, int height, int format)
{
    Q_D(CVideoConverter);
    if (!source)
        return CAvFrame();
    if (!CAvFrame::isAcceptedSize(width, height)) {
        qWarning() << Z_FUNC << ": refused a frame of" << width << "x" << height;
        return CAvFrame();
    }
    // The RGB pixels go straight into an image, which the frame and every
    // copy of it share: receivers get the picture without another copy.
    CAvFrame target{scalerTarget(width, height)};
    if (target.isNull())
        return CAvFrame();
    if (!d->createContext(width, height, format)) {
        qWarning() << Z_FUNC << ": no scaling context for format" << format << width << "x" << height;
        return CAvFrame();
    }
    if (CFFMpeg::instance()->scale(d->mpContext, source, target.frame(), height) < 0)
        return CAvFrame();
    return target;
}

void CVideoConverter::clear()
{
    Q_D(CVideoConverter);
    d->freeContext();
}
