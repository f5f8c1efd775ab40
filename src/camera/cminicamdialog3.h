#ifndef CMINICAMDIALOG3_H
#define CMINICAMDIALOG3_H

#include <QDialog>
#include <QPointer>

class CAbstractWebCam;
class CFFmpegVideoWidget;

// The Minicam window: the live picture of the Minicam camera ("currentCamera"
// of [Minicam]). Showing it starts the camera, closing it stops it.
class CMinicamDialog3 : public QDialog
{
    Q_OBJECT
public:
    explicit CMinicamDialog3(QWidget *parent = nullptr);

    CFFmpegVideoWidget *videoWidget() const { return mpVideoWidget; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    CFFmpegVideoWidget *mpVideoWidget;
    QPointer<CAbstractWebCam> mpCamera;
};

#endif // CMINICAMDIALOG3_H
