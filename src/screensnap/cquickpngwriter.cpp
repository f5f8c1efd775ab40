#include "cquickpngwriter.h"

#include "core/trace.h"

#include <QDebug>
#include <csetjmp>
#include <png.h>

namespace {
void append(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<QByteArray *>(png_get_io_ptr(png))->append(reinterpret_cast<const char *>(data), int(length));
}

void flush(png_structp)
{
}

void warn(png_structp, png_const_charp message)
{
    qWarning() << "CQuickPngWriter: libpng:" << message;
}

// Apart from its caller: libpng leaves by longjmp on an error, so this frame
// holds nothing that needs a destructor.
bool encode(const QImage &image, bool alpha, QByteArray *out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, warn);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, append, flush);
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(png, 1);
    png_set_compression_buffer_size(png, 64 * 1024);
    png_write_info(png, info);
    // The image's words are 0xAARRGGBB: B, G, R, A in memory on little-endian
    // machines, A, R, G, B on big-endian ones.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    png_set_bgr(png);
    if (!alpha)
        png_set_filler(png, 0, PNG_FILLER_AFTER);
#else
    if (alpha)
        png_set_swap_alpha(png);
    else
        png_set_filler(png, 0, PNG_FILLER_BEFORE);
#endif
    for (int y = 0; y < image.height(); ++y)
        png_write_row(png, image.constScanLine(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}
} // namespace

QByteArray CQuickPngWriter::write(const QImage &image)
{
    if (image.isNull()) {
        qWarning() << Z_FUNC << ": at [1] no picture";
        return QByteArray();
    }
    const bool alpha = image.hasAlphaChannel();
    const QImage::Format format = alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    // Shares the pixels when the image already has the format.
    const QImage pixels = image.convertToFormat(format);
    QByteArray out;
    if (!encode(pixels, alpha, &out)) {
        qWarning() << Z_FUNC << ": at [2] can't make the PNG of a picture of size" << image.size();
        return QByteArray();
    }
    return out;
}
