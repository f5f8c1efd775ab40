#ifndef CACTION_H
#define CACTION_H

#include <QObject>
#include <QString>

#include "hotkeys/ckeycomb.h"

class QAction;

// An action that menus show and a global hotkey triggers. It owns a QAction
// with the same text; triggered() passes on that action's triggered() once a
// shortcut has been set.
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
    QString text() const;
    CKeyComb defaultShortcut() const { return m_defaultShortcut; }
    CKeyComb shortcut() const { return m_shortcut; }

signals:
    void triggered();

public slots:
    void setDefaultShortcut(const CKeyComb &shortcut);

private:
    QAction *m_action;
    CKeyComb m_defaultShortcut;
    CKeyComb m_shortcut;
    bool m_passingOn = false;
};

#endif // CACTION_H
