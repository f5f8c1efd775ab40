#include "waitobject.h"

#include "core/trace.h"

WaitObject::WaitObject()
    : m_outcome(Ignore)
{
}

WaitObject::WaitObject(const QStringList &words, int outcome)
    : m_words(words)
    , m_outcome(outcome)
{
}

WaitObject::WaitObject(const QStringList &words, const QString &marker)
    : m_words(words)
    , m_outcome(outcomeOf(marker))
{
}

int WaitObject::outcomeOf(const QString &marker)
{
    if (marker == QLatin1String("@next"))
        return Next;
    if (marker == QLatin1String("@failed"))
        return Failed;
    if (marker == QLatin1String("@passed"))
        return Passed;
    return Ignore;
}

QString WaitObject::marker() const
{
    switch (m_outcome) {
    case Next:
        return QStringLiteral("@next");
    case Failed:
        return QStringLiteral("@failed");
    case Passed:
        return QStringLiteral("@passed");
    default:
        return QStringLiteral("@ignore");
    }
}

bool WaitObject::matches(const QStringList &answer) const
{
    for (int i = 0; i < m_words.size(); ++i) {
        if (m_words.at(i) == QLatin1String("*")) {
            qDebug() << Z_FUNC << ": at [2] matched " << m_words << marker();
            return true;
        }
        if (i >= answer.size()) {
            qDebug() << Z_FUNC << ": at [3] is not matched " << m_words;
            return false;
        }
        if (answer.at(i) != m_words.at(i)) {
            qDebug() << Z_FUNC << ": at [4] is not matched " << m_words;
            return false;
        }
    }
    qDebug() << Z_FUNC << ": at [5] matched " << m_words << marker();
    return true;
}
