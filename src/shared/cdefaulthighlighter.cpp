#include "cdefaulthighlighter.h"

namespace {
// The document's own whole-word find accepts a match whose neighbours are
// no letters or digits; the highlighter uses the same test, so that what is
// painted is what the arrows step through (a word boundary would differ
// around '_' and around texts that start or end in punctuation).
bool standsAlone(const QString &text, int position, int length)
{
    const int end = position + length;
    return (position == 0 || !text.at(position - 1).isLetterOrNumber())
        && (end >= text.size() || !text.at(end).isLetterOrNumber());
}
} // namespace

QRegExp literalSearchExpression(const QString &pattern, QTextDocument::FindFlags flags)
{
    if (pattern.isEmpty())
        return QRegExp();
    const Qt::CaseSensitivity sensitivity
        = flags.testFlag(QTextDocument::FindCaseSensitively) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (flags.testFlag(QTextDocument::FindWholeWords))
        return QRegExp(QLatin1String("\\b") + QRegExp::escape(pattern) + QLatin1String("\\b"), sensitivity,
                       QRegExp::RegExp2);
    return QRegExp(pattern, sensitivity, QRegExp::FixedString);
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
    // The literal text itself; whole words are judged in highlightBlock.
    m_expression = literalSearchExpression(pattern, flags & ~QTextDocument::FindWholeWords);
    m_matcher = QStringMatcher(pattern, m_expression.caseSensitivity());
    m_wholeWords = flags.testFlag(QTextDocument::FindWholeWords);
}

void CDefaultHighlighter::clearSearchPattern()
{
    m_expression = QRegExp();
    m_matcher = QStringMatcher();
    m_wholeWords = false;
}

void CDefaultHighlighter::setHighlightSearchPattern(bool highlight)
{
    m_highlight = highlight;
}

void CDefaultHighlighter::highlightBlock(const QString &text)
{
    if (!m_highlight || m_expression.isEmpty())
        return;
    // Most paragraphs hold no match: they skip the expression engine.
    if (m_matcher.indexIn(text) < 0)
        return;
    for (int index = m_expression.indexIn(text, 0); index >= 0;) {
        const int length = m_expression.matchedLength();
        if (length <= 0)
            break;
        if (!m_wholeWords || standsAlone(text, index, length)) {
            setFormat(index, length, m_matchFormat);
            index = m_expression.indexIn(text, index + length);
        } else {
            index = m_expression.indexIn(text, index + 1);
        }
    }
}
