#ifndef POPUP_P_H
#define POPUP_P_H

#include <QPoint>
#include <QString>

#include "notifications/clayoutpolicy.h"

class Popup;
class QPropertyAnimation;

// The animation, the visibility timer and the placement of a Popup.
class PopupPrivate
{
    Q_DECLARE_PUBLIC(Popup)
public:
    explicit PopupPrivate(Popup *q);

    // The full geometry of the screen under the mouse cursor.
    static QRect cursorScreen();
    QPoint target() const;
    QPoint hidden() const;
    // Prepares the next slide (never starts it): out when resting at the
    // target or asked to, else in from the hidden position.
    void updateAnimation(bool slideOut);
    void startTimer();
    void stopTimer(bool reset);
    void startHiding();
    void _q_animationFinished();

    Popup *q_ptr;
    bool closeHovered = false;
    CLayoutPolicy layoutPolicy{CLayoutPolicy::BottomRight, CLayoutPolicy::Down};
    QPropertyAnimation *animation = nullptr;
    int visibleTime = 7;
    bool hidePending = false;
    int timerId = -1;
    int ticks = 0;
    QString userInfo;
    int column = 1;
    Qt::Alignment userDataAlignment = Qt::AlignJustify;
};

#endif // POPUP_P_H
