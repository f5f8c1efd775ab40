#include "quickrendering.h"

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtGlobal>

namespace QuickRendering {

bool chooseSoftwareScenes()
{
    // The tile is a small panel: drawn in software it needs no OpenGL
    // context, whose software driver is slow to load without a graphics card.
    const QString asked = qEnvironmentVariable("QT_QUICK_BACKEND");
    if (!asked.isEmpty())
        return asked == QLatin1String("software");
    QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    return true;
}

} // namespace QuickRendering
