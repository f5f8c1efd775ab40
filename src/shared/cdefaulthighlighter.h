#ifndef CDEFAULTHIGHLIGHTER_H
#define CDEFAULTHIGHLIGHTER_H

#include <QColor>
#include <QRegExp>
#include <QStringMatcher>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QTextDocument>

// The expression that matches a typed search text literally: every
// character stands for itself, letter case by FindCaseSensitively, and with
// FindWholeWords the text between two word boundaries. An empty text gives an
// empty expression. QRegExp: the history search matches whole words in its
// greedy syntax and needs the same expression.
QRegExp literalSearchExpression(const QString &pattern, QTextDocument::FindFlags flags);

// The background of a search field after a find: light green (0, found) or
// light red (1, not found).
QColor searchFieldColor(int notFound);

// Paints every match of a literal search text yellow. Setting a pattern or
// switching highlighting re-runs nothing: the owner asks for rehighlight().
class CDefaultHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    explicit CDefaultHighlighter(QTextDocument *document);

public slots:
    void setSearchPattern(const QString &pattern, QTextDocument::FindFlags flags);
    void clearSearchPattern();
    void setHighlightSearchPattern(bool highlight);

protected:
    void highlightBlock(const QString &text) override;

private:
    QRegExp m_expression;
    // The same text, for a quick look whether a paragraph holds it at all.
    QStringMatcher m_matcher;
    bool m_wholeWords = false;
    QTextCharFormat m_matchFormat;
    bool m_highlight = true;
};

#endif // CDEFAULTHIGHLIGHTER_H
