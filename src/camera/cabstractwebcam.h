#ifndef CABSTRACTWEBCAM_H
#define CABSTRACTWEBCAM_H

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

// A camera: asked for one frame at a time, it answers with frameAvailable()
// or error(), or not at all when the device hangs.
class CAbstractWebCam : public QObject
{
    Q_OBJECT
public:
    explicit CAbstractWebCam(QObject *parent = nullptr);
    ~CAbstractWebCam() override;

public slots:
    virtual void setFrameSize(const QSize &size);
    virtual void createSnapshot() = 0;

signals:
    void frameAvailable(const QImage &frame);
    void error(const QString &message);

protected:
    QSize m_frameSize;
};

#endif // CABSTRACTWEBCAM_H
