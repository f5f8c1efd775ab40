#ifndef MODALDIALOG_H
#define MODALDIALOG_H

#include <QApplication>
#include <QTimer>
#include <functional>

namespace TestSupport {
// Acts on the first modal dialog of class T once it is up (exec() holds
// the test until the dialog ends, so the act comes from a timer that looks
// until the dialog shows, however long it takes).
template<class T>
void onModal(QObject *owner, std::function<void(T *)> act)
{
    auto *timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, owner, [timer, act] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start(20);
}
} // namespace TestSupport

#endif // MODALDIALOG_H
