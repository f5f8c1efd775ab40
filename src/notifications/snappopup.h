#ifndef SNAPPOPUP_H
#define SNAPPOPUP_H

#include <QImage>
#include <QPointer>

#include "notifications/popup.h"

class CQuestionDialog;
class CSnapshotPreviewWindow;

// The snapshot just taken and not yet sent: the screen picture with the
// camera picture inset, the active window's title, a countdown disc and a
// trash button. Going away in the ordinary way (time out, close button,
// tracking off) hands the snapshot back to the tracker for sending; the
// trash drops it instead. A click on the picture opens the full-size preview.
class SnapPopup : public Popup
{
    Q_OBJECT
public:
    explicit SnapPopup(QWidget *parent = nullptr);
    ~SnapPopup() override;

    QString activeWindowTitle() const { return mWindowTitle; }
    QImage desktopImage() const { return mDesktopImage; }
    QImage cameraImage() const { return mCameraImage; }
    QString memo() const { return mMemo; }
    CSnapshotPreviewWindow *previewWindow() const;
    CQuestionDialog *questionDialog() const;

    QRect windowTitleRect() const;
    QRect screenRect() const;
    QRect cameraRect() const;
    QRect trashRect() const;
    QRect progressRect() const;

    virtual void paintTrashButton(QPainter *painter);
    virtual void paintProgress(QPainter *painter);

public slots:
    void setActiveWindowTitle(const QString &title);
    void setDesktopImage(const QImage &image);
    void setCameraImage(const QImage &image);
    void setMemo(const QString &memo);
    void setPreviewTime(int seconds);
    void discardSnapshot();
    void sendWakeUpRequest();

protected:
    void timerEvent(QTimerEvent *event) override;
    void customEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void openPreview();
    void askToDiscard();

    QImage mDesktopImage;
    QImage mCameraImage;
    QString mWindowTitle;
    QString mMemo;
    QPointer<CSnapshotPreviewWindow> mpPreview;
    bool mSendOnHide = true;
    QPointer<CQuestionDialog> mpQuestion;

    friend class PopupManager; // stores the memo directly
};

#endif // SNAPPOPUP_H
