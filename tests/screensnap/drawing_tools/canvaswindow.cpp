#include "canvaswindow.h"

#include "screensnap/drawing_tools/cgraphicsview.h"
#include "support/clientprocess.h"
#include "support/windowprobe.h"

#include <QAction>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>

CanvasWindow::CanvasWindow()
{
    setWindowTitle(QStringLiteral("Canvas test window"));
    mpView = new CGraphicsView(this);
    mpView->setObjectName(QStringLiteral("graphicsView"));
    setCentralWidget(mpView);
    addActions(mpView->toolActions());

    mpUndo = mpView->createUndoAction(this, QStringLiteral("Undo"));
    mpUndo->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    mpRedo = mpView->createRedoAction(this, QStringLiteral("Redo"));
    mpRedo->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    mpDeleteLast = new QAction(QStringLiteral("Delete last object"), this);
    mpDeleteLast->setShortcut(QKeySequence(QStringLiteral("Del")));
    mpDeleteLast->setEnabled(false);
    connect(mpDeleteLast, &QAction::triggered, mpView, &CGraphicsView::deleteLastObject);
    connect(mpView, &CGraphicsView::canUndoChanged, mpDeleteLast, &QAction::setEnabled);
    addActions({mpUndo, mpRedo, mpDeleteLast});

    mpView->viewport()->installEventFilter(this);
}

CanvasWindow::~CanvasWindow() = default;

bool CanvasWindow::showAndActivate()
{
    move(0, 0);
    show();
    if (!QTest::qWaitForWindowExposed(this, 30000))
        return false;
    // Other tests' windows on the shared display may take the activation
    // back: ask again until this window has it.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 60000) {
        ClientProcess::xdotool({"windowactivate", "--sync", QString::number(winId())});
        if (QTest::qWaitForWindowActive(this, 3000))
            return true;
    }
    return false;
}

QPoint CanvasWindow::windowPoint(const QPointF &scenePoint) const
{
    return mpView->viewport()->mapTo(this, mpView->mapFromScene(scenePoint));
}

bool CanvasWindow::moveTo(const QPointF &scenePoint)
{
    const QPoint at = windowPoint(scenePoint);
    ClientProcess::xdotool({"mousemove", "--window", QString::number(winId()), QString::number(at.x()),
                            QString::number(at.y())});
    const QPoint expected = mpView->viewport()->mapFrom(this, at);
    return QTest::qWaitFor([&] { return mLastMove == expected; }, 10000);
}

bool CanvasWindow::press()
{
    const int before = mPresses;
    ClientProcess::xdotool({"mousedown", "1"});
    return QTest::qWaitFor([&] { return mPresses > before; }, 10000);
}

bool CanvasWindow::release()
{
    const int before = mReleases;
    ClientProcess::xdotool({"mouseup", "1"});
    return QTest::qWaitFor([&] { return mReleases > before; }, 10000);
}

void CanvasWindow::key(const QString &keys)
{
    ClientProcess::xdotool({"key", "--clearmodifiers", keys});
}

QImage CanvasWindow::grab(const QString &name) const
{
    const QString file = WindowProbe::grab(this, name);
    return file.isEmpty() ? QImage() : QImage(file).convertToFormat(QImage::Format_RGB32);
}

QImage CanvasWindow::grabUntil(const QString &name, const std::function<bool(const QImage &)> &check) const
{
    QElapsedTimer timer;
    timer.start();
    forever {
        const QImage image = grab(name);
        if (!image.isNull() && check(image))
            return image;
        if (timer.elapsed() > 20000)
            return QImage();
        QTest::qWait(100);
    }
}

bool CanvasWindow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        ++mPresses;
        break;
    case QEvent::MouseButtonRelease:
        ++mReleases;
        break;
    case QEvent::MouseMove:
        mLastMove = static_cast<QMouseEvent *>(event)->pos();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}
