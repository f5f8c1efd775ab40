#ifndef CSSPOPUP_H
#define CSSPOPUP_H

#include "notifications/popup.h"

// A short link has been made and placed on the clipboard; a click on the
// link opens it.
class CSSPopup : public Popup
{
    Q_OBJECT
public:
    explicit CSSPopup(QWidget *parent = nullptr);

    QString link() const { return mLink; }
    QRect linkRect() const;
    // Where a click opens the link: the whole link laid out centred.
    QRect linkHitRect() const;

public slots:
    void setLink(const QString &link);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QRect titleRect() const;
    QRect labelRect() const;
    QRect noticeRect() const;

    QString mLink;
};

#endif // CSSPOPUP_H
