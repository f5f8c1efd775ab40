#ifndef GUARDEDDIALOG_H
#define GUARDEDDIALOG_H

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QWidget>

// Marks, while it lives, that a modal loop runs whose caller goes on in
// the code of some window once the loop returns. Loops are marked on the
// windows' thread only.
class ModalLoopScope
{
public:
    ModalLoopScope();
    ~ModalLoopScope();
    ModalLoopScope(const ModalLoopScope &) = delete;
    ModalLoopScope &operator=(const ModalLoopScope &) = delete;
};

// Lets object go with deleteLater() once no marked loop runs anymore.
// deleteLater() alone is not enough: its deferred delete is delivered as
// soon as the loop it was asked in turns, and that may be the loop of a box
// that opened above a window's dialog (a server's message, a hotkey's box),
// while the dialog's caller still waits below it to go on in the window.
void deleteWhenIdle(QObject *object);

// A dialog run modally over a window that may be taken away while the
// dialog's loop runs: a sign-out or an exit request can come during any
// exec(). The dialog lives on the heap as a child of its window, so that it
// goes with the window instead of being freed a second time, and is watched:
// after exec() it is read only while it is still there. The holder deletes
// it when it goes out of scope.
template<class T>
class GuardedDialog
{
public:
    explicit GuardedDialog(T *dialog)
        : mDialog(dialog)
    {
    }
    ~GuardedDialog() { delete mDialog.data(); }
    GuardedDialog(const GuardedDialog &) = delete;
    GuardedDialog &operator=(const GuardedDialog &) = delete;

    // Runs it modally: true when the user accepted it and it is still there.
    bool exec()
    {
        ModalLoopScope loop;
        return mDialog->exec() == QDialog::Accepted && mDialog;
    }
    // Still there: false once it went with its window.
    explicit operator bool() const { return !mDialog.isNull(); }
    T *operator->() const { return mDialog.data(); }

private:
    QPointer<T> mDialog;
};

// Ends every shown dialog of owner, so that their modal loops return before
// owner goes. Whoever takes a window away calls this, then closes the window
// and lets it go with deleteWhenIdle(): deleted from inside one of those
// loops, it would pull the ground from under the code that runs them.
inline void endDialogs(QWidget *owner)
{
    if (!owner)
        return;
    // All watched before the first reject, which may free another.
    QList<QPointer<QDialog>> dialogs;
    for (QDialog *dialog : owner->findChildren<QDialog *>())
        dialogs << dialog;
    for (const QPointer<QDialog> &dialog : qAsConst(dialogs)) {
        if (dialog && dialog->isVisible())
            dialog->reject();
    }
}

#endif // GUARDEDDIALOG_H
