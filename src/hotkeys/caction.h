#ifndef CACTION_H
#define CACTION_H

#include <QObject>
#include <QScopedPointer>
#include <QString>

#include "hotkeys/ckeycomb.h"

class QAction;
class CActionPrivate;

// A command that menus show and a global hotkey starts. It holds a QAction
// for the menus (its own, or one of the caller's through setAction()) whose
// text is the command's text, a blank and the hotkey's display form, and a
// global shortcut for its current combination, made by the first
// setShortcut() (CHotkeysManager::addAction() does that). Pressing the
// hotkey triggers the QAction; triggered() passes that on while the action
// is enabled.
class CAction : public QObject
{
    Q_OBJECT
public:
    explicit CAction(QObject *parent = nullptr);
    CAction(const QString &text, QObject *parent = nullptr);
    ~CAction() override;

    QString text() const;
    CKeyComb shortcut() const;
    CKeyComb defaultShortcut() const;
    QAction *action() const;
    // The current combination when a global shortcut has it, else the
    // default when one has that, else the empty combination.
    CKeyComb activeShortcut() const;
    // Whether the current combination is grabbed: false for an empty one,
    // one another program holds, or with no X display.
    bool isGrabbed() const;
    bool isEnabled() const;

    // Drives the caller's action (which stays the caller's) instead of the
    // one it holds; its own is deleted.
    void setAction(QAction *action);

public slots:
    void setText(const QString &text);
    // Also the current combination while that is empty. Grabs nothing.
    void setDefaultShortcut(CKeyComb shortcut);
    // The current combination; the first call makes the global shortcut.
    void setShortcut(CKeyComb shortcut);
    // Off: the QAction is disabled, neither the menu entries nor the hotkey
    // reach triggered(), and the combination's grab is released (the
    // combination stays the action's); on: all of it comes back.
    void setEnabled(bool enabled);

signals:
    void triggered();

private:
    Q_DECLARE_PRIVATE(CAction)
    Q_PRIVATE_SLOT(d_func(), void _q_handleActivate())
    Q_PRIVATE_SLOT(d_func(), void _q_grabRefused())
    QScopedPointer<CActionPrivate> d_ptr;
};

#endif // CACTION_H
