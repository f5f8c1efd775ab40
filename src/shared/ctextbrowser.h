#ifndef CTEXTBROWSER_H
#define CTEXTBROWSER_H

#include <QRegExp>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

class CDefaultHighlighter;

// The rich-text browser all chat text is shown and typed in. On top of
// QTextBrowser: stepping through the matches of a search text from the
// cursor (no wrap-around), a whole-document find for search-as-you-type,
// painting every match, and web addresses turned into links. A link click
// never navigates the browser: it goes to openUrl(), which hands only web
// and mail addresses to the desktop.
class CTextBrowser : public QTextBrowser
{
    Q_OBJECT
public:
    explicit CTextBrowser(QWidget *parent = nullptr);
    ~CTextBrowser() override;

    // Whether the select operation of the same arguments would find a match;
    // neither the selection nor the view changes.
    bool hasNextMatch(const QRegExp &pattern, QTextDocument::FindFlags flags) const;
    bool hasNextMatch(const QString &text, QTextDocument::FindFlags flags) const;
    bool hasPreviousMatch(const QRegExp &pattern, QTextDocument::FindFlags flags) const;
    bool hasPreviousMatch(const QString &text, QTextDocument::FindFlags flags) const;

    // \b((https?|ftp)://|www.)[^\s]+\b, case-insensitive: the address runs
    // over every non-blank character and ends at the last word boundary, so
    // a closing full stop or bracket stays outside.
    static QRegExp defaultLinkPattern();

signals:
    void gotFocus();

public slots:
    bool selectNextMatch(const QRegExp &pattern, QTextDocument::FindFlags flags);
    bool selectNextMatch(const QString &text, QTextDocument::FindFlags flags);
    bool selectPreviousMatch(const QRegExp &pattern, QTextDocument::FindFlags flags);
    bool selectPreviousMatch(const QString &text, QTextDocument::FindFlags flags);
    // From the start (the end when searching backward; the start either way
    // with fromStart). A miss leaves the cursor at the top, unselected.
    bool findMatch(const QString &text, QTextDocument::FindFlags flags, bool fromStart);
    bool findMatch(const QString &text, QTextDocument::FindFlags flags);
    void formatLinks(const QTextCursor &from);
    void formatLinks();
    void formatLinks(const QRegExp &pattern, const QTextCursor &from);
    void formatLinks(const QRegExp &pattern);
    void setHigihlightedMatches(const QString &pattern, QTextDocument::FindFlags flags);
    void clearHigihlightedMatches();
    void setHighlightSearchPattern(bool highlight);
    // Paints the matches again after the pattern or the switch changed.
    void rehighlightMatches();
    void openUrl(const QUrl &url);

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    QTextCursor findFromCursor(const QRegExp &pattern, QTextDocument::FindFlags flags) const;

    CDefaultHighlighter *m_highlighter;
};

#endif // CTEXTBROWSER_H
