#ifndef QUICKSCENE_H
#define QUICKSCENE_H

#include <QImage>
#include <QPoint>
#include <QQuickItem>
#include <QQuickWidget>
#include <QScopedPointer>
#include <QTemporaryDir>

// A QML scene shown in a QQuickWidget on the test's display, with the
// tile's item types registered, looked at and clicked from outside the
// process (import and xdotool), as a user would.
class QuickScene
{
public:
    explicit QuickScene(const QByteArray &qml);
    ~QuickScene();

    bool isReady() const;
    QQuickWidget *widget() const { return mspWidget.data(); }
    QQuickItem *root() const { return mspWidget->rootObject(); }
    template<typename T>
    T *item(const QString &name) const
    {
        return root() ? root()->findChild<T *>(name) : nullptr;
    }

    // The window as the X server shows it, grabbed by ImageMagick's import.
    QImage screenshot() const;
    // A left click at a position of the scene.
    void click(const QPoint &scenePos) const;
    // Wheel steps at a position of the scene: negative up, positive down.
    void wheel(const QPoint &scenePos, int steps) const;

private:
    QTemporaryDir m_dir;
    QScopedPointer<QQuickWidget> mspWidget;
};

#endif // QUICKSCENE_H
