#include "csnapshotpreviewwindow.h"
#include "ui_csnapshotpreviewwindow.h"

#include "core/trace.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>

CSnapshotPreviewWindow::CSnapshotPreviewWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::CSnapshotPreviewWindow)
{
    ui->setupUi(this);
    mpScene = new QGraphicsScene(this);
    ui->graphicsView->setScene(mpScene);
    connect(ui->actionHide_camera_image, &QAction::triggered, this, &CSnapshotPreviewWindow::hideCameraImage);
    connect(ui->actionShow_camera_image, &QAction::triggered, this, &CSnapshotPreviewWindow::showCameraImage);
    connect(ui->actionFit_in_wnidow, &QAction::triggered, this, &CSnapshotPreviewWindow::fitInViewSlot);
    // The caption is painted over the whole visible area at every repaint,
    // so it stays centred while the view scrolls.
    ui->graphicsView->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    // Antialiasing stands for the high-quality hint, which Qt 5.15 retired.
    ui->graphicsView->setRenderHints(QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform
                                     | QPainter::Antialiasing);
}

CSnapshotPreviewWindow::~CSnapshotPreviewWindow() = default;

void CSnapshotPreviewWindow::setScreenImage(const QImage &image)
{
    ui->actionHide_camera_image->setEnabled(false);
    ui->actionShow_camera_image->setEnabled(false);
    mpScene->clear();
    mpScreenItem = nullptr;
    mpCameraItem = nullptr;
    if (image.isNull())
        return;
    mpScreenItem = mpScene->addPixmap(QPixmap::fromImage(image));
    mpScreenItem->setPos(0, 0);
    mpScene->setSceneRect(0, 0, image.width(), image.height());
}

void CSnapshotPreviewWindow::setCameraImage(const QImage &image)
{
    const bool present = !image.isNull();
    ui->actionHide_camera_image->setEnabled(present);
    ui->actionShow_camera_image->setEnabled(present);
    if (!present)
        return;
    if (mpScene->items().isEmpty()) {
        qWarning() << "CSnapshotPreviewWindow: you must first set screen image";
        return;
    }
    const QRectF area = mpScene->sceneRect();
    const QImage scaled = image.scaled(int(area.width() / 2), int(area.height() / 2), Qt::KeepAspectRatio,
                                       Qt::FastTransformation);
    mpCameraItem = mpScene->addPixmap(QPixmap::fromImage(scaled));
    mpCameraItem->setPos(0, 0);
    ui->actionShow_camera_image->setEnabled(false);
    ui->actionHide_camera_image->setEnabled(true);
}

void CSnapshotPreviewWindow::hideCameraImage()
{
    if (!mpCameraItem)
        return;
    mpCameraItem->hide();
    ui->actionHide_camera_image->setEnabled(false);
    ui->actionShow_camera_image->setEnabled(true);
}

void CSnapshotPreviewWindow::showCameraImage()
{
    if (!mpCameraItem)
        return;
    mpCameraItem->show();
    ui->actionHide_camera_image->setEnabled(true);
    ui->actionShow_camera_image->setEnabled(false);
}

void CSnapshotPreviewWindow::setForegroundText(const QString &text)
{
    ui->graphicsView->setForegroundText(text);
}

void CSnapshotPreviewWindow::fitInViewSlot()
{
    ui->graphicsView->fitInView(ui->graphicsView->sceneRect(), Qt::KeepAspectRatio);
}
