#ifndef CDEFAULTHIGHLIGHTER_H
#define CDEFAULTHIGHLIGHTER_H

#include <QColor>
#include <QStringMatcher>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QTextDocument>

// A typed search text matched literally, by the one rule of every search of
// the program: every character stands for itself, letter case by
// FindCaseSensitively, and with FindWholeWords only a match with no letter
// or digit right before or after it, as the document's own find takes it
// (the text browser steps through matches with that find). An empty text
// matches nothing.
class LiteralSearch
{
public:
    LiteralSearch() = default;
    LiteralSearch(const QString &pattern, QTextDocument::FindFlags flags);

    bool isEmpty() const { return m_matcher.pattern().isEmpty(); }
    int length() const { return m_matcher.pattern().size(); }
    // The first match at or after from, or -1.
    int indexIn(const QString &text, int from = 0) const;

private:
    QStringMatcher m_matcher;
    bool m_wholeWords = false;
};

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
    LiteralSearch m_search;
    QTextCharFormat m_matchFormat;
    bool m_highlight = true;
};

#endif // CDEFAULTHIGHLIGHTER_H
