#include "cffmpegvideowidget.h"

#include <QDebug>
#include <QPainter>

#include "camera/cffmpegvideocapturethread.h"

CFFmpegVideoWidget::CFFmpegVideoWidget(QWidget *parent)
    : QWidget(parent)
    , mMirrored(false)
{
    setObjectName(QStringLiteral("CFFmpegVideoWidget"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize CFFmpegVideoWidget::sizeHint() const
{
    return QSize(640, 800);
}

QRect CFFmpegVideoWidget::fitRect(const QRect &source, const QSize &ratio)
{
    if (!source.isValid()) {
        qDebug() << "CVideoWidget: source rect is invalid";
        return QRect();
    }
    if (ratio.width() == 0 || ratio.height() == 0) {
        qDebug().nospace() << "CVideoWidget: input data is wrong: width = " << ratio.width()
                           << " height = " << ratio.height();
        return QRect();
    }
    double width = source.width();
    double height = width * ratio.height() / ratio.width();
    if (height > source.height()) {
        height = source.height();
        width = height * ratio.width() / ratio.height();
    }
    return QRect(source.topLeft(), QSize(int(width), int(height)));
}

QRect CFFmpegVideoWidget::targetRect(const QSize &widget)
{
    const QRect box = fitRect(QRect(QPoint(0, 0), widget), QSize(4, 3));
    if (box.isNull())
        return QRect();
    const double W = widget.width();
    const double H = widget.height();
    double w = W;
    double h = double(box.height()) * W / box.width();
    if (h > H) {
        // Scaled by the same factor the other way round, so that whole
        // numbers stay whole.
        w = H * box.width() / box.height();
        h = H;
    }
    return QRect(int((W - w) / 2), int((H - h) / 2), int(w), int(h));
}

void CFFmpegVideoWidget::setVideoCaptureThread(CFFmpegVideoCaptureThread *thread)
{
    if (mpThread) {
        disconnect(mpThread, &CFFmpegVideoCaptureThread::frameAvailable, this, &CFFmpegVideoWidget::paintFrame);
        disconnect(mpThread, &QThread::finished, this, &CFFmpegVideoWidget::clear);
        disconnect(mpThread, &QObject::destroyed, this, &CFFmpegVideoWidget::clear);
    }
    mpThread = thread;
    if (!thread)
        return;
    connect(thread, &CFFmpegVideoCaptureThread::frameAvailable, this, &CFFmpegVideoWidget::paintFrame);
    connect(thread, &QThread::finished, this, &CFFmpegVideoWidget::clear);
    connect(thread, &QObject::destroyed, this, &CFFmpegVideoWidget::clear);
}

void CFFmpegVideoWidget::setMirriored(bool mirrored)
{
    mMirrored = mirrored;
    update();
}

void CFFmpegVideoWidget::clear()
{
    mPicture = QImage();
    update();
}

void CFFmpegVideoWidget::paintFrame(const CAvFrame &frame)
{
    mPicture = frame.toImage();
    update();
}

void CFFmpegVideoWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(contentsRect(), Qt::black);
    if (mPicture.isNull())
        return;
    const QRect target = targetRect(size());
    if (target.isNull())
        return;
    painter.drawImage(target, mMirrored ? mPicture.mirrored(true, false) : mPicture);
}
