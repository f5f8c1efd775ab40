#ifndef DRAWINGWINDOWTESTING_H
#define DRAWINGWINDOWTESTING_H

// Helpers of the drawing window tests.

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

#include "screensnap/drawing_tools/cgraphicsview.h"
#include "support/testsupport.h"

namespace DrawingWindowTesting {

inline QString userFile()
{
    return TestSupport::configDir() + QStringLiteral("/KVX.conf");
}

inline QString storedText(const QString &key)
{
    return TestSupport::readIniFile(userFile()).value(key);
}

// Runs act on the first modal window of class T once it is up (a modal
// dialog blocks the test, so the test acts from a timer); the timer lives
// as long as owner.
template<typename T>
void onModal(QObject *owner, std::function<void(T *)> act)
{
    auto *timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, owner, [timer, act] {
        auto *modal = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!modal || !modal->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(modal);
    });
    timer->start(20);
}

// A left-button drag on the canvas between two points of the picture.
inline void dragOnCanvas(CGraphicsView *view, const QPointF &from, const QPointF &to)
{
    QWidget *canvas = view->viewport();
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, view->mapFromScene(from));
    QTest::mouseMove(canvas, view->mapFromScene(to));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, view->mapFromScene(to));
}

} // namespace DrawingWindowTesting

#endif // DRAWINGWINDOWTESTING_H
