#ifndef CANVASFIXTURE_H
#define CANVASFIXTURE_H

// The canvas view in a window of its own, driven in process through the
// view's own mouse handlers.
#include "core/configv2.h"
#include "support/testsupport.h"
#include "screensnap/drawing_tools/cgraphicsscene.h"
#include "screensnap/drawing_tools/cgraphicsview.h"
#include "screensnap/drawing_tools/ctextparametrsdialog.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace CanvasTesting {

// The view in a window of its own, as the drawing window holds it.
struct Canvas
{
    Canvas()
    {
        window.resize(900, 700);
        view = new CGraphicsView(&window);
        view->resize(900, 700);
        undo = view->createUndoAction(&window, QStringLiteral("Undo"));
        redo = view->createRedoAction(&window, QStringLiteral("Redo"));
    }
    bool show()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
    QAction *action(Zirko::DrawingToolType type) const
    {
        for (QAction *a : view->toolActions()) {
            if (a->data().toInt() == int(type))
                return a;
        }
        return nullptr;
    }
    CAbstractDrawingTool *tool() const { return view->drawingScene()->currentTool(); }

    // Press, moves and release through the view's own mouse handlers.
    void drag(const QList<QPointF> &scenePoints)
    {
        send(QEvent::MouseButtonPress, scenePoints.first(), Qt::LeftButton, Qt::LeftButton);
        for (const QPointF &point : scenePoints.mid(1))
            send(QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, scenePoints.last(), Qt::LeftButton, Qt::NoButton);
    }
    void send(QEvent::Type type, const QPointF &scenePoint, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QWidget *viewport = view->viewport();
        const QPoint pos = view->mapFromScene(scenePoint);
        QMouseEvent event(type, pos, viewport->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
    int drawnItems() const { return view->drawingScene()->items().size() - 1; }

    QWidget window;
    CGraphicsView *view;
    QAction *undo;
    QAction *redo;
};

// The user's settings file (KVX.conf) and its bytes, for the tests that
// must see it unchanged.
inline QString userFile()
{
    return ConfigV2::instance()->userFileName();
}

inline QByteArray userFileBytes()
{
    QFile file(userFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The stored value of DrawingTools/<group>/<key>, however the file spells
// the sub-group.
inline QString storedTextChoice(const QString &group, const QString &key)
{
    const QMap<QString, QString> values = TestSupport::readIniFile(userFile());
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it.key().startsWith(QLatin1String("DrawingTools/")) && it.key().contains(group)
            && it.key().endsWith(QLatin1Char('\\') + key))
            return it.value();
    }
    return values.value(QStringLiteral("DrawingTools/%1/%2").arg(group, key));
}
typedef std::function<void(CTextParametrsDialog *)> DialogAction;

// Once the modal text dialog is up, acts on it from within its event loop.
inline void whenDialogShown(const DialogAction &act)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        auto *dialog = qobject_cast<CTextParametrsDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start();
}

} // namespace CanvasTesting

#endif // CANVASFIXTURE_H
