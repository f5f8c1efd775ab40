#ifndef SSSAVEDBALLOON_H
#define SSSAVEDBALLOON_H

#include "notifications/popup.h"

// A capture has been saved as a file: links to its folder and to the file.
class SSSavedBalloon : public Popup
{
    Q_OBJECT
public:
    explicit SSSavedBalloon(QWidget *parent = nullptr);

    QString fileName() const { return mFileName; }
    QRect messageRect() const;
    QRect openFolderRect() const;
    QRect viewRect() const;
    // "Image\nhas been saved on desktop" or "... locally".
    QString message() const;

public slots:
    void setFileName(const QString &fileName);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QString mFileName;
};

#endif // SSSAVEDBALLOON_H
