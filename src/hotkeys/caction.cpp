#include "caction.h"

#include <QAction>

CAction::CAction(const QString &text, QObject *parent)
    : QObject(parent)
    , m_action(new QAction(text, this))
    , m_ownAction(m_action)
{
    passOn(true);
}

CAction::~CAction() = default;

void CAction::setAction(QAction *action)
{
    if (!action || action == m_action)
        return;
    passOn(false);
    delete m_ownAction;
    m_ownAction = nullptr;
    m_action = action;
    passOn(m_enabled);
}

QString CAction::text() const
{
    return m_action ? m_action->text() : QString();
}

void CAction::setDefaultShortcut(const CKeyComb &shortcut)
{
    m_defaultShortcut = shortcut;
    if (m_shortcut.isEmpty())
        m_shortcut = shortcut;
}

void CAction::setEnabled(bool enabled)
{
    m_enabled = enabled;
    passOn(enabled);
}

void CAction::passOn(bool on)
{
    if (!on) {
        disconnect(m_passing);
        m_passing = QMetaObject::Connection();
    } else if (!m_passing && m_action) {
        m_passing = connect(m_action.data(), &QAction::triggered, this, &CAction::triggered);
    }
}
