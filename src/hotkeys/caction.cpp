#include "caction.h"

#include <QAction>

CAction::CAction(const QString &text, QObject *parent)
    : QObject(parent)
    , m_action(new QAction(text, this))
{
}

CAction::~CAction() = default;

QString CAction::text() const
{
    return m_action->text();
}

void CAction::setDefaultShortcut(const CKeyComb &shortcut)
{
    m_defaultShortcut = shortcut;
    if (m_shortcut.isEmpty())
        m_shortcut = shortcut;
    if (!m_shortcut.isEmpty() && !m_passingOn) {
        m_passingOn = true;
        connect(m_action, &QAction::triggered, this, &CAction::triggered);
    }
}
