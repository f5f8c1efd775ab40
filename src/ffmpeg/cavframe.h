#ifndef CAVFRAME_H
#define CAVFRAME_H

#include <QImage>
#include <QMetaType>
#include <QSharedPointer>

#include "ffmpeg/ffmpegtypes.h"

// A decoded video picture with the pixel memory behind it, its width,
// height and pixel format. Copies are deep (no two frames share memory), so
// frames cross threads in queued signals; the memory is the libraries' own
// and goes back to them. A packed RGB frame made over an image is the
// exception: its copies share the image's pixels, read only, the way
// copies of the image do, so such frames cross threads without a copy.
class CAvFrame
{
public:
    CAvFrame();
    // A deep copy of the picture, of that geometry.
    CAvFrame(AVFrame *picture, int width, int height, PixelFormat format);
    // A packed RGB frame over the pixels of an RGB888 image (a null frame
    // for another format). Write through the picture only while nothing else
    // holds the image: copies of the frame and of its image share them.
    explicit CAvFrame(const QImage &image);
    CAvFrame(const CAvFrame &other);
    // A null source, or the frame itself, changes nothing.
    CAvFrame &operator=(const CAvFrame &other);
    // Takes the other's picture without a copy (the other gets this one's);
    // a null source changes nothing.
    CAvFrame &operator=(CAvFrame &&other) noexcept;
    ~CAvFrame();

    bool isNull() const { return !mpPicture; }
    // The picture; the frame keeps it.
    AVFrame *frame() const { return mpPicture.data(); }
    int width() const { return mWidth; }
    int height() const { return mHeight; }
    int pixelFormat() const { return mPixelFormat; }

    // Takes over a picture and its buffer, both from the libraries'
    // allocator; nothing happens when the picture is the one held.
    void setData(AVFrame *picture, uint8_t *buffer, int width, int height, PixelFormat format);
    void clear();

    // The packed RGB picture as an RGB888 image, width × 3 bytes of each
    // line; a null image for a null frame or one of another format. A frame
    // made over an image gives that image, without a copy.
    QImage toImage() const;

    // Whether a picture of that size may be made: both sides at least 1 and
    // the area within what the libraries accept.
    static bool isAcceptedSize(int width, int height);

private:
    void copyFrom(AVFrame *picture);
    // Points a picture of its own into mImage's pixels.
    void wrapImage();
    static void registerType();

    QSharedPointer<AVFrame> mpPicture;
    QSharedPointer<uint8_t> mpBuffer;
    // The pixels of a frame made over an image, shared by its copies.
    QImage mImage;
    int mWidth;
    int mHeight;
    int mPixelFormat;
};

Q_DECLARE_METATYPE(CAvFrame)

#endif // CAVFRAME_H
