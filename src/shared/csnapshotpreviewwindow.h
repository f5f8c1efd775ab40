#ifndef CSNAPSHOTPREVIEWWINDOW_H
#define CSNAPSHOTPREVIEWWINDOW_H

#include <QImage>
#include <QMainWindow>
#include <QScopedPointer>

class QGraphicsPixmapItem;
class QGraphicsScene;

namespace Ui {
class CSnapshotPreviewWindow;
}

// A snapshot at full size: the desktop picture, the camera picture over its
// top-left quarter (W hides and shows it) and a caption across the view.
// Set the desktop picture first, then the camera picture.
class CSnapshotPreviewWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit CSnapshotPreviewWindow(QWidget *parent = nullptr);
    ~CSnapshotPreviewWindow() override;

    QGraphicsScene *scene() const { return mpScene; }
    QGraphicsPixmapItem *cameraItem() const { return mpCameraItem; }

public slots:
    void setScreenImage(const QImage &image);
    void setCameraImage(const QImage &image);
    void hideCameraImage();
    void showCameraImage();
    void setForegroundText(const QString &text);
    void fitInViewSlot();

private:
    QScopedPointer<Ui::CSnapshotPreviewWindow> ui;
    QGraphicsScene *mpScene = nullptr;
    QGraphicsPixmapItem *mpScreenItem = nullptr;
    QGraphicsPixmapItem *mpCameraItem = nullptr;
};

#endif // CSNAPSHOTPREVIEWWINDOW_H
