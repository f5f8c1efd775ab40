#ifndef TTISOFFBALLOON_H
#define TTISOFFBALLOON_H

#include "notifications/popup.h"

// Tracking is off (the balloon of the tracking-is-off reminder): "Memo..."
// asks for the memo dialog, "Start" for tracking (TTChangeStateRequestEvent
// 2). It stays until its time is up or it is closed.
class TTIsOffBalloon : public Popup
{
    Q_OBJECT
public:
    explicit TTIsOffBalloon(QWidget *parent = nullptr);

    QRect memoButtonRect() const;
    QRect startButtonRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool mMemoButtonPressed = false;
    bool mStartButtonPressed = false;
};

#endif // TTISOFFBALLOON_H
