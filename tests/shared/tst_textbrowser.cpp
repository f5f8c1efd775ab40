#include <QtTest>

#include <QTextBlock>
#include <QTextLayout>

#include "core/configv2.h"
#include "shared/cdefaulthighlighter.h"
#include "shared/ctextbrowser.h"
#include "support/browserstub.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"

using Positions = QList<int>;
Q_DECLARE_METATYPE(QTextDocument::FindFlags)

namespace {
// The start of every stretch the highlighter painted, in document positions.
Positions highlighted(QTextDocument *document)
{
    Positions starts;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QVector<QTextLayout::FormatRange> ranges = block.layout()->formats();
        for (const QTextLayout::FormatRange &range : ranges) {
            if (range.format.background().color() == QColor(Qt::yellow))
                starts << block.position() + range.start;
        }
    }
    std::sort(starts.begin(), starts.end());
    return starts;
}

// The anchors of the document: each linked stretch's text and target.
QList<QPair<QString, QString>> anchors(QTextDocument *document)
{
    QList<QPair<QString, QString>> result;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isAnchor())
                result << qMakePair(fragment.text(), fragment.charFormat().anchorHref());
        }
    }
    return result;
}
} // namespace

class TextBrowserTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
    }

    void find_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QTextDocument::FindFlags>("flags");
        QTest::addColumn<Positions>("matches");
        const QTextDocument::FindFlags none;
        QTest::newRow("full stop is literal") << "a.b axb a.b" << "a.b" << none << Positions{0, 8};
        QTest::newRow("lone bracket") << "f(x) (" << "(" << none << Positions{1, 5};
        QTest::newRow("mixed case") << "Zirko zirko ZIRKO" << "zIrKo" << none << Positions{0, 6, 12};
        QTest::newRow("case sensitive") << "Zirko zirko ZIRKO" << "zirko"
                                        << QTextDocument::FindFlags(QTextDocument::FindCaseSensitively)
                                        << Positions{6};
        QTest::newRow("whole words") << "cat concat cat. cats" << "cat"
                                     << QTextDocument::FindFlags(QTextDocument::FindWholeWords) << Positions{0, 11};
        QTest::newRow("whole words, punctuation") << "a.b xa.b a.b_ (a.b)" << "a.b"
                                                  << QTextDocument::FindFlags(QTextDocument::FindWholeWords)
                                                  << Positions{0, 9, 15};
        QTest::newRow("whole words, bracket") << "f(x) ( g" << "("
                                              << QTextDocument::FindFlags(QTextDocument::FindWholeWords)
                                              << Positions{5};
        QTest::newRow("two lines") << "one\ntwo one" << "ONE" << none << Positions{0, 8};
        QTest::newRow("miss") << "hello" << "(" << none << Positions{};
    }

    // Stepping, asking, the whole-document find and the painted matches
    // agree; there is no wrap-around at either end.
    void find()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(QTextDocument::FindFlags, flags);
        QFETCH(Positions, matches);
        CTextBrowser browser;
        browser.setPlainText(text);

        const bool found = browser.findMatch(pattern, flags);
        QCOMPARE(found, !matches.isEmpty());
        if (!found) {
            QCOMPARE(browser.textCursor().position(), 0);
            QVERIFY(!browser.textCursor().hasSelection());
        } else {
            QCOMPARE(browser.textCursor().selectionStart(), matches.first());
            QCOMPARE(browser.textCursor().selectedText(), text.mid(matches.first(), pattern.size()));
        }

        browser.setTextCursor(QTextCursor(browser.document()));
        Positions forward;
        for (;;) {
            const bool expected = forward.size() < matches.size();
            QCOMPARE(browser.hasNextMatch(pattern, flags), expected);
            if (!browser.selectNextMatch(pattern, flags))
                break;
            forward << browser.textCursor().selectionStart();
            QCOMPARE(browser.textCursor().selectionEnd() - browser.textCursor().selectionStart(), pattern.size());
        }
        QCOMPARE(forward, matches);
        if (!matches.isEmpty()) {
            // The last match stays selected: no wrap to the top.
            QCOMPARE(browser.textCursor().selectionStart(), matches.last());
            Positions backward{matches.last()};
            for (;;) {
                const bool expected = backward.size() < matches.size();
                QCOMPARE(browser.hasPreviousMatch(pattern, flags), expected);
                if (!browser.selectPreviousMatch(pattern, flags))
                    break;
                backward.prepend(browser.textCursor().selectionStart());
            }
            QCOMPARE(backward, matches);
            QCOMPARE(browser.textCursor().selectionStart(), matches.first());
        }

        browser.setHigihlightedMatches(pattern, flags);
        browser.document()->findChild<CDefaultHighlighter *>()->rehighlight();
        QCOMPARE(highlighted(browser.document()), matches);
        browser.setHighlightSearchPattern(false);
        browser.document()->findChild<CDefaultHighlighter *>()->rehighlight();
        QCOMPARE(highlighted(browser.document()), Positions{});
    }

    void emptyPatternPaintsNothing_data()
    {
        QTest::addColumn<QTextDocument::FindFlags>("flags");
        QTest::newRow("plain") << QTextDocument::FindFlags();
        QTest::newRow("whole words") << QTextDocument::FindFlags(QTextDocument::FindWholeWords);
    }
    void emptyPatternPaintsNothing()
    {
        QFETCH(QTextDocument::FindFlags, flags);
        CTextBrowser browser;
        browser.setPlainText(QStringLiteral("some words here"));
        browser.setHigihlightedMatches(QString(), flags);
        browser.document()->findChild<CDefaultHighlighter *>()->rehighlight();
        QCOMPARE(highlighted(browser.document()), Positions{});
        QVERIFY(LiteralSearch(QString(), flags).isEmpty());
        QVERIFY(!browser.findMatch(QString(), flags));
        QVERIFY(!browser.hasNextMatch(QString(), flags));
    }

    void fieldColors()
    {
        QCOMPARE(searchFieldColor(1).name(), QStringLiteral("#ff5b66"));
        QCOMPARE(searchFieldColor(0).name(), QStringLiteral("#b0fdba"));
    }

    void links_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("linked");
        QTest::newRow("www, closing full stop") << "see www.example.org." << QStringList{"www.example.org"};
        QTest::newRow("https in brackets") << "(https://a.example/x?y=1)" << QStringList{"https://a.example/x?y=1"};
        QTest::newRow("ftp and capitals") << "FTP://files.example/a HTTP://X.EXAMPLE"
                                          << QStringList{"FTP://files.example/a", "HTTP://X.EXAMPLE"};
        QTest::newRow("two on two lines") << "http://a.example\nand www.b.example!"
                                          << QStringList{"http://a.example", "www.b.example"};
        QTest::newRow("local file") << "file:///etc/passwd" << QStringList{};
        QTest::newRow("script") << "javascript:alert(1)" << QStringList{};
        QStringList many;
        for (int n = 0; n < 200; ++n)
            many << QStringLiteral("www.example.org/%1").arg(n);
        QTest::newRow("a long paragraph of links") << many.join(QLatin1Char(' ')) << many;
    }
    // Addresses become links to themselves; a second pass changes nothing.
    void links()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, linked);
        CTextBrowser browser;
        browser.setPlainText(text);
        // All links are one change of the document: each change lays its
        // paragraph out again.
        QSignalSpy changes(browser.document(), &QTextDocument::contentsChange);
        browser.formatLinks();
        QCOMPARE(changes.count(), linked.isEmpty() ? 0 : 1);
        QList<QPair<QString, QString>> expected;
        for (const QString &link : linked)
            expected << qMakePair(link, link);
        QCOMPARE(anchors(browser.document()), expected);
        const QString html = browser.toHtml();
        browser.formatLinks();
        QCOMPARE(browser.toHtml(), html);
    }

    void openUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("opened");
        QTest::newRow("www gets http") << "www.example.org" << "http://www.example.org";
        QTest::newRow("www with a port") << "www.example.org:8080/a" << "http://www.example.org:8080/a";
        QTest::newRow("https") << "https://example.org/a" << "https://example.org/a";
        QTest::newRow("mail") << "mailto:ann@example.org" << "mailto:ann@example.org";
        QTest::newRow("local file") << "file:///etc/passwd" << QString();
        QTest::newRow("script") << "javascript:alert(1)" << QString();
    }
    // Only web and mail addresses reach the desktop; the rest is logged.
    void openUrl()
    {
        QFETCH(QString, url);
        QFETCH(QString, opened);
        BrowserStub::clear();
        TraceCapture trace;
        CTextBrowser browser;
        const QString before = browser.toHtml();
        browser.openUrl(QUrl(url));
        if (opened.isEmpty()) {
            QVERIFY(trace.contains(QStringLiteral("refused to open a link")));
            QCoreApplication::processEvents();
            QVERIFY(BrowserStub::calls().isEmpty());
        } else {
            QVERIFY(BrowserStub::waitForCalls(1));
            QCOMPARE(BrowserStub::calls(), QStringList{opened});
        }
        QCOMPARE(browser.toHtml(), before);
    }

    // A click on a formatted address opens it; the browser keeps its text.
    void clickOpensLink()
    {
        BrowserStub::clear();
        CTextBrowser browser;
        browser.resize(400, 200);
        browser.setPlainText(QStringLiteral("see www.example.org. and file:///etc/passwd"));
        browser.formatLinks();
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        const QString html = browser.toHtml();
        QTextCursor at(browser.document());
        at.setPosition(8);
        QTest::mouseClick(browser.viewport(), Qt::LeftButton, Qt::NoModifier, browser.cursorRect(at).center());
        QVERIFY(BrowserStub::waitForCalls(1));
        QCOMPARE(BrowserStub::calls(), QStringList{"http://www.example.org"});
        QCOMPARE(browser.toHtml(), html);
        at.setPosition(30);
        QTest::mouseClick(browser.viewport(), Qt::LeftButton, Qt::NoModifier, browser.cursorRect(at).center());
        QCoreApplication::processEvents();
        QCOMPARE(BrowserStub::calls().size(), 1);
    }
};

QTEST_MAIN(TextBrowserTest)
#include "tst_textbrowser.moc"
