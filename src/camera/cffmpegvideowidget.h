#ifndef CFFMPEGVIDEOWIDGET_H
#define CFFMPEGVIDEOWIDGET_H

#include <QImage>
#include <QPointer>
#include <QWidget>

#include "ffmpeg/cavframe.h"

class CFFmpegVideoCaptureThread;

// Paints the frames of a capture thread, stretched into the largest 4:3
// rectangle centred in the widget, on black. Black before the first frame
// and after the capture ends.
class CFFmpegVideoWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CFFmpegVideoWidget(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    bool isMirrored() const { return mMirrored; }
    QImage picture() const { return mPicture; }

    // Where a picture goes in a widget of that size.
    static QRect targetRect(const QSize &widget);
    // The largest box of the ratio's proportions inside source, at its
    // top-left corner; null for an empty source or ratio.
    static QRect fitRect(const QRect &source, const QSize &ratio);

public slots:
    void setVideoCaptureThread(CFFmpegVideoCaptureThread *thread);
    void setMirriored(bool mirrored);
    void clear();
    virtual void paintFrame(const CAvFrame &frame);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<CFFmpegVideoCaptureThread> mpThread;
    QImage mPicture;
    bool mMirrored;
};

#endif // CFFMPEGVIDEOWIDGET_H
