#ifndef CSHORTCUTEDITOR_H
#define CSHORTCUTEDITOR_H

#include <QWidget>

#include "hotkeys/ckeycomb.h"

class QLineEdit;

// Records a key combination as X11 reports it (modifier state and keycode)
// for the hotkeys page: while it has the focus every global grab is
// released, so the keys reach it; Return finishes, Backspace clears, a
// combination that an action already has is refused with the model's setup
// error. No application shortcut fires while it has the focus.
class CShortcutEditor : public QWidget
{
    Q_OBJECT
public:
    explicit CShortcutEditor(QWidget *parent = nullptr);
    // Gives back global hotkeys: the grabs released while it had the focus,
    // and their detection, which the delegate switched off for it.
    ~CShortcutEditor() override;

    // The combination recorded last; empty until one is typed.
    CKeyComb shortcut() const { return mShortcut; }
    QString text() const;

public slots:
    void clear();
    // The text shown; the recorded combination does not change.
    void setShortcut(const QString &text);

signals:
    void editingFinished();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *object, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QLineEdit *mpLineEdit;
    CKeyComb mShortcut;
};

#endif // CSHORTCUTEDITOR_H
