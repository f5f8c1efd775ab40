#include "cdefaulthighlighter.h"

LiteralSearch::LiteralSearch(const QString &pattern, QTextDocument::FindFlags flags)
    : m_matcher(pattern, flags.testFlag(QTextDocument::FindCaseSensitively) ? Qt::CaseSensitive : Qt::CaseInsensitive)
    , m_wholeWords(flags.testFlag(QTextDocument::FindWholeWords))
{
}

int LiteralSearch::indexIn(const QString &text, int from) const
{
    if (isEmpty())
        return -1;
    for (int index = m_matcher.indexIn(text, from); index >= 0; index = m_matcher.indexIn(text, index + 1)) {
        const int end = index + length();
        if (!m_wholeWords
            || ((index == 0 || !text.at(index - 1).isLetterOrNumber())
                && (end >= text.size() || !text.at(end).isLetterOrNumber())))
            return index;
    }
    return -1;
}

QColor searchFieldColor(int notFound)
{
    return QColor(notFound == 1 ? QStringLiteral("#FF5B66") : QStringLiteral("#B0FDBA"));
}

CDefaultHighlighter::CDefaultHighlighter(QTextDocument *document)
    : QSyntaxHighlighter(document)
{
    m_matchFormat.setBackground(QBrush(Qt::yellow, Qt::SolidPattern));
}

void CDefaultHighlighter::setSearchPattern(const QString &pattern, QTextDocument::FindFlags flags)
{
    m_search = LiteralSearch(pattern, flags);
}

void CDefaultHighlighter::clearSearchPattern()
{
    m_search = LiteralSearch();
}

void CDefaultHighlighter::setHighlightSearchPattern(bool highlight)
{
    m_highlight = highlight;
}

void CDefaultHighlighter::highlightBlock(const QString &text)
{
    if (!m_highlight || m_search.isEmpty())
        return;
    for (int index = m_search.indexIn(text); index >= 0; index = m_search.indexIn(text, index + m_search.length()))
        setFormat(index, m_search.length(), m_matchFormat);
}
