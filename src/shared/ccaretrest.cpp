#include "shared/ccaretrest.h"

#include <QApplication>
#include <QEvent>
#include <QStyleHints>
#include <QTimerEvent>

#include "core/trace.h"

CCaretRest::CCaretRest(int restMs, QObject *parent)
    : QObject(parent)
    , mRestMs(qMax(1, restMs))
{
    mLastInput.start();
    mTimer.start(mRestMs, this);
    qApp->installEventFilter(this);
}

CCaretRest::~CCaretRest()
{
    wake();
}

bool CCaretRest::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        // Restarting a timer on every event would cost more than the check.
        mLastInput.restart();
        if (mResting)
            wake();
        if (!mTimer.isActive())
            mTimer.start(mRestMs, this);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void CCaretRest::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != mTimer.timerId())
        return QObject::timerEvent(event);
    const qint64 left = mRestMs - mLastInput.elapsed();
    if (left > 0) {
        mTimer.start(int(left), this);
        return;
    }
    mTimer.stop();
    rest();
}

void CCaretRest::rest()
{
    QStyleHints *hints = QGuiApplication::styleHints();
    if (mResting || hints->cursorFlashTime() == 0)
        return;
    mFlashTime = hints->cursorFlashTime();
    mResting = true;
    qDebug() << Z_FUNC << ": no input for" << mRestMs << "ms, the caret stops blinking";
    QApplication::setCursorFlashTime(0);
}

void CCaretRest::wake()
{
    if (!mResting)
        return;
    mResting = false;
    QApplication::setCursorFlashTime(mFlashTime);
}
