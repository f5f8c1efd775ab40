#ifndef CVIDEOCONVERTER_H
#define CVIDEOCONVERTER_H

#include <QObject>
#include <QScopedPointer>

#include "ffmpeg/cavframe.h"

class CVideoConverterPrivate;

// Turns decoded frames of any pixel format into packed 24-bit RGB frames of
// the same size. One scaling context serves every frame of the same size
// and format until clear(); it lives in the thread that converts.
class CVideoConverter : public QObject
{
    Q_OBJECT
public:
    explicit CVideoConverter(QObject *parent = nullptr);
    ~CVideoConverter() override;

public slots:
    // The frame as RGB24 in new memory; a null frame when it cannot be made.
    CAvFrame convertFrame(const CAvFrame &frame);
    // The same for a picture the decoder holds, without copying it first.
    CAvFrame convertPicture(AVFrame *picture, int width, int height, int pixelFormat);
    // Drops the scaling context.
    void clear();

private:
    QScopedPointer<CVideoConverterPrivate> d_ptr;
    Q_DECLARE_PRIVATE(CVideoConverter)
};

#endif // CVIDEOCONVERTER_H
