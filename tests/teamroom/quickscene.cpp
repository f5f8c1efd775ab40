#include "quickscene.h"

#include "support/clientprocess.h"
#include "teamroom/owntiletypes.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QtTest>

QuickScene::QuickScene(const QByteArray &qml)
    : mspWidget(new QQuickWidget)
{
    registerOwnTileTypes();
    QFile file(m_dir.filePath(QStringLiteral("scene.qml")));
    if (file.open(QIODevice::WriteOnly))
        file.write(qml);
    file.close();
    mspWidget->setResizeMode(QQuickWidget::SizeViewToRootObject);
    mspWidget->setSource(QUrl::fromLocalFile(file.fileName()));
    mspWidget->move(40, 40);
    mspWidget->show();
    mspWidget->activateWindow();
    if (!QTest::qWaitForWindowExposed(mspWidget.data(), 30000) || !QTest::qWaitForWindowActive(mspWidget.data()))
        qWarning("the scene's window was not shown and activated");
    // Let the first frame reach the screen.
    QTest::qWait(200);
}

QuickScene::~QuickScene() = default;

bool QuickScene::isReady() const
{
    return root() && mspWidget->status() == QQuickWidget::Ready && mspWidget->isVisible();
}

QImage QuickScene::screenshot() const
{
    // import now and then gets nothing from a busy X server; a grab is
    // repeated a few times, for up to about 7 s, before the picture counts
    // as missing.
    QImage shot;
    for (int attempt = 0; attempt < 6 && shot.isNull(); ++attempt) {
        QTest::qWait(100 + 400 * attempt);
        QProcess grab;
        grab.start(QStringLiteral("import"), {"-window", QString::number(mspWidget->winId()), "png:-"});
        // import waits on the X server while our own event loop stays free.
        QElapsedTimer timer;
        timer.start();
        while (grab.state() != QProcess::NotRunning && timer.elapsed() < 30000)
            QTest::qWait(20);
        const QByteArray png = grab.readAllStandardOutput();
        if (png.isEmpty())
            qWarning() << "QuickScene: import gave no picture:" << grab.readAllStandardError();
        shot = QImage::fromData(png, "PNG");
    }
    return shot.convertToFormat(QImage::Format_RGB32);
}

void QuickScene::click(const QPoint &scenePos) const
{
    const QString window = QString::number(mspWidget->winId());
    ClientProcess::xdotool({"mousemove", "--window", window, QString::number(scenePos.x()),
                            QString::number(scenePos.y()), "click", "1"});
    QTest::qWait(150);
}

void QuickScene::wheel(const QPoint &scenePos, int steps) const
{
    const QString window = QString::number(mspWidget->winId());
    const QString button = steps < 0 ? QStringLiteral("4") : QStringLiteral("5");
    ClientProcess::xdotool({"mousemove", "--window", window, QString::number(scenePos.x()),
                            QString::number(scenePos.y()), "click", "--repeat", QString::number(qAbs(steps)),
                            "--delay", "30", button});
    QTest::qWait(150);
}
