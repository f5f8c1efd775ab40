#ifndef POPUP_H
#define POPUP_H

#include <QFrame>
#include <QScopedPointer>

#include "notifications/clayoutpolicy.h"

class PopupPrivate;

// A notification balloon: a 161 x 118 frameless, always-on-top window that
// slides in at a corner of the screen holding the mouse cursor, rests for
// visibleTime() + 1 seconds, slides out and deletes itself. It paints the
// common frame (background, border, close button, one-line caption);
// balloons paint their content over it. moveAside() puts a new balloon one
// column farther from the corner before it is shown. hide() slides the
// balloon out instead of hiding it at once.
class Popup : public QFrame
{
    Q_OBJECT
    Q_DECLARE_PRIVATE(Popup)
public:
    explicit Popup(QWidget *parent = nullptr);
    ~Popup() override;

    virtual void paintBackground(QPainter *painter);
    virtual void paintBorder(QPainter *painter);
    virtual void paintCloseButton(QPainter *painter, bool hovered);
    virtual QRect closeButtonRect() const;
    virtual int spacing() const;
    virtual int margin() const;

    int visibleTime() const;
    int ticks() const;
    int remainingTime() const;
    int column() const;
    QString userInfo() const;
    CLayoutPolicy layoutPolicy() const;
    // Where the balloon rests, and where its slides start or end.
    QPoint targetPosition() const;
    QPoint hiddenPosition() const;

public slots:
    void setVisibleTime(int seconds);
    virtual void hide();
    void moveAside();
    void setUserInfo(const QString &text);
    void setLayoutPolicy(const CLayoutPolicy &policy);
    void setUserDataAlignment(Qt::Alignment alignment);

protected:
    void timerEvent(QTimerEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

    void setupPainter(QPainter *painter) const;
    QRect userInfoRect() const;
    int timerId() const;
    bool isTimerStopped() const;
    void stopTimer();
    void restartTimer();

private:
    Q_PRIVATE_SLOT(d_func(), void _q_animationFinished())
    QScopedPointer<PopupPrivate> d_ptr;
};

#endif // POPUP_H
