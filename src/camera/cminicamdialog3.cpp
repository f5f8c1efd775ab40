#include "cminicamdialog3.h"

#include <QHideEvent>
#include <QDebug>
#include <QGridLayout>

#include "camera/ccamerafactory.h"
#include "camera/cdevicemanager.h"
#include "camera/cffmpegcamera.h"
#include "camera/cffmpegvideowidget.h"
#include "core/csettingsv2ro.h"
#include "core/trace.h"

CMinicamDialog3::CMinicamDialog3(QWidget *parent)
    : QDialog(parent)
    , mpVideoWidget(new CFFmpegVideoWidget(this))
{
    setObjectName(QStringLiteral("CMinicamDialog3"));
    setWindowTitle(tr("Zirko Team - Minicam"));
    setWindowFlags(Qt::Window);
    auto *layout = new QGridLayout(this);
    layout->addWidget(mpVideoWidget, 0, 0);
}

void CMinicamDialog3::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    {
        CSettingsV2RO settings;
        settings.beginGroup(QStringLiteral("Minicam"));
        const QVariant mirror = settings.value(QStringLiteral("mirrorMode"));
        mpVideoWidget->setMirriored(mirror.canConvert<bool>() && mirror.toBool());
    }
    if (!mpCamera)
        mpCamera = CCameraFactory::instance()->camera(CDeviceManager::minicamCamera());
    if (!mpCamera) {
        qDebug() << Z_FUNC << ": camera is null";
    } else if (auto *camera = qobject_cast<CFFmpegCamera *>(mpCamera)) {
        mpVideoWidget->setVideoCaptureThread(camera->videoCaptureThread());
        camera->start();
    }
    // What the layout asks for, even where that is more than adjustSize()
    // allows on a small screen.
    resize(sizeHint());
}

void CMinicamDialog3::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Closed, or put away with Escape; iconifying keeps the camera on.
    if (!event->spontaneous() && mpCamera)
        mpCamera->stop();
}
