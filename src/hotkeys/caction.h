#ifndef CACTION_H
#define CACTION_H

#include <QAction>
#include <QObject>
#include <QPointer>
#include <QString>

#include "hotkeys/ckeycomb.h"



// An action that menus show and a global hotkey triggers. It owns a QAction
// with the same text, or drives one of the caller's (setAction());
// triggered() passes on that action's triggered() while the action is
// switched on (setEnabled()).
//
// Stand-in: stores the shortcuts without grabbing any key; the global
// hotkeys issue replaces it.
class CAction : public QObject
{
    Q_OBJECT
public:
    CAction(const QString &text, QObject *parent = nullptr);
    ~CAction() override;

    QAction *action() const { return m_action; }
    // Drives the caller's action instead of its own, which it deletes.
    void setAction(QAction *action);
    QString text() const;
    CKeyComb defaultShortcut() const { return m_defaultShortcut; }
    CKeyComb shortcut() const { return m_shortcut; }
    bool isEnabled() const { return m_enabled; }

signals:
    void triggered();

public slots:
    void setDefaultShortcut(const CKeyComb &shortcut);
    // Off: neither the menu entry nor the hotkey reaches triggered(); the
    // QAction itself stays enabled.
    void setEnabled(bool enabled);

private:
    void passOn(bool on);

    QPointer<QAction> m_action;
    QAction *m_ownAction;
    CKeyComb m_defaultShortcut;
    CKeyComb m_shortcut;
    bool m_enabled = true;
    QMetaObject::Connection m_passing;
};

#endif // CACTION_H
