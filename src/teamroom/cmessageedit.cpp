#include "cmessageedit.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <QTimer>

#include "core/trace.h"

CMessageEdit::CMessageEdit(QWidget *parent)
    : CTextBrowser(parent)
    , m_pauseTimer(new QTimer(this))
{
    registerMetaType();
    // A coarse timer may fire up to 5 % early: the pause is 5 s.
    m_pauseTimer->setTimerType(Qt::PreciseTimer);
    connect(m_pauseTimer, &QTimer::timeout, this, &CMessageEdit::paused);
    setReadOnly(false);
    setAcceptRichText(false);
}

CMessageEdit::~CMessageEdit() = default;

void CMessageEdit::registerMetaType()
{
    static const int id = qRegisterMetaType<CMessageEdit::State>("CMessageEdit::State");
    Q_UNUSED(id)
}

bool CMessageEdit::isEmpty() const
{
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        for (const QChar c : text) {
            if (!c.isSpace())
                return false;
        }
    }
    return true;
}

void CMessageEdit::insertNewLine()
{
    insertPlainText(QStringLiteral("\n"));
}

void CMessageEdit::deactivate()
{
    m_pauseTimer->stop();
}

void CMessageEdit::paused()
{
    emit stateChanged(Paused);
    m_pauseTimer->stop();
}

void CMessageEdit::keyPressEvent(QKeyEvent *event)
{
    if (!isEmpty())
        emit stateChanged(Composing);
    switch (event->key()) {
    case Qt::Key_Return:
        if (event->modifiers().testFlag(Qt::ControlModifier))
            emit ctrlEnterPressed();
        else if (event->modifiers() == Qt::NoModifier)
            emit enterPressed();
        event->accept();
        return;
    case Qt::Key_Escape:
        emit escPressed();
        event->accept();
        return;
    default:
        CTextBrowser::keyPressEvent(event);
    }
}

void CMessageEdit::keyReleaseEvent(QKeyEvent *event)
{
    if (m_pauseTimer->isActive())
        m_pauseTimer->stop();
    if (isEmpty())
        emit stateChanged(Cleared);
    else
        m_pauseTimer->start(PauseMs);
    CTextBrowser::keyReleaseEvent(event);
}
