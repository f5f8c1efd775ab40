#ifndef GUARDEDDIALOG_H
#define GUARDEDDIALOG_H

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QWidget>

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
    bool exec() { return mDialog->exec() == QDialog::Accepted && mDialog; }
    // Still there: false once it went with its window.
    explicit operator bool() const { return !mDialog.isNull(); }
    T *operator->() const { return mDialog.data(); }

private:
    QPointer<T> mDialog;
};

// Ends every shown dialog of owner, so that their modal loops return before
// owner goes. Whoever takes a window away calls this, then closes the window
// and lets it go with deleteLater(): deleted from inside one of those loops,
// it would pull the ground from under the code that runs them.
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
