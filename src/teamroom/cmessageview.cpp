#include "cmessageview.h"

#include <QScrollBar>
#include <QTextBlock>

#include "core/csettingsv2ro.h"
#include "core/trace.h"
#include "teamroom/history/chistoryreader.h"
#include "teamroom/history/messageformat.h"

namespace {
const QString MarkerHtml = QStringLiteral("<table width=\"100%\"><tr><td><hr/></td></tr></table>");
const QString GapHtml = QStringLiteral("<br><br>");
// Before the stored history, whose lines are paragraphs: the paragraph break
// makes the second line end.
const QString HistoryGapHtml = QStringLiteral("<br>");
// The date as plain text, its spaces kept.
const QString CaptionHtml = QStringLiteral("<span style=\"white-space:pre-wrap;\">%1</span>");

// The start of the paragraph before the last one: where the newest line
// begins, and all that a new line can have changed.
QTextCursor newestLineStart(QTextDocument *document)
{
    QTextBlock block = document->lastBlock();
    if (block.previous().isValid())
        block = block.previous();
    return QTextCursor(block);
}
} // namespace

CMessageView::CMessageView(QWidget *parent)
    : CTextBrowser(parent)
{
    readSettings();
    setScrollTracking(true);
    setOpenExternalLinks(false);
    setOpenLinks(false);
    verticalScrollBar()->setTracking(true);
}

CMessageView::~CMessageView() = default;

void CMessageView::setScrollTracking(bool on)
{
    if (on)
        connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &CMessageView::saveScrollBarValue,
                Qt::UniqueConnection);
    else
        disconnect(verticalScrollBar(), &QScrollBar::valueChanged, this, &CMessageView::saveScrollBarValue);
}

void CMessageView::readSettings()
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("CMessageView"));
    m_timeFormat = settings.value(QStringLiteral("dateTimeFormat")).toString();
    m_dateFormat = settings.value(QStringLiteral("historyDateTimeFormat")).toString();
}

void CMessageView::insertMarkerLine()
{
    setScrollTracking(false);
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertHtml(MarkerHtml);
    setTextCursor(cursor);
    setScrollTracking(true);
}

void CMessageView::addMessage(const QString &body, const QString &userName, bool incoming, const QDateTime &time)
{
    if (body.isEmpty())
        return;
    const QTextCursor userCursor = textCursor();
    if (document()->isEmpty())
        append(QString());
    setScrollTracking(false);
    const QString timeText = time.toString(m_timeFormat);
    const QString html = incoming ? formatIncomingMessage(body, timeText, userName)
                                  : formatOutgoingMessage(body, timeText, userName);
    if (m_markerPending)
        insertMarkerLine();
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // One change for the layout, the highlighter and the widget: each step
    // on its own would lay the new paragraph out and look it up again in
    // the whole document.
    cursor.beginEditBlock();
    if (m_markerPending) {
        cursor.insertText(time.toString(m_dateFormat));
        cursor.insertHtml(GapHtml);
        m_markerPending = false;
    } else {
        // The line is inline HTML: without a paragraph of its own it would
        // run on from the one before.
        cursor.insertBlock();
    }
    cursor.insertHtml(html);
    const QTextCursor newest = newestLineStart(document());
    formatLinks(newest);
    cursor.endEditBlock();
    if (userCursor.hasSelection()) {
        QTextCursor kept(document());
        kept.setPosition(userCursor.anchor());
        kept.setPosition(userCursor.position(), QTextCursor::KeepAnchor);
        setTextCursor(kept);
    } else {
        setTextCursor(newest);
    }
    doScroll();
    setScrollTracking(true);
}

void CMessageView::addMessage(const QString &body, const QString &userName, bool incoming)
{
    addMessage(body, userName, incoming, QDateTime::currentDateTime());
}

void CMessageView::addNotice(const QString &text)
{
    setScrollTracking(false);
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    if (!document()->isEmpty())
        cursor.insertBlock();
    QTextCharFormat format;
    format.setFontItalic(true);
    cursor.insertText(text, format);
    doScroll();
    setScrollTracking(true);
}

void CMessageView::scrollEnd()
{
    setScrollTracking(false);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    setScrollTracking(true);
}

void CMessageView::clearSelection()
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    cursor.clearSelection();
    setTextCursor(cursor);
}

void CMessageView::loadHistory(const QString &jid, const QString &userName)
{
    if (!m_historyReader) {
        m_historyReader = new CHistoryReader(this);
        connect(m_historyReader.data(), &CHistoryReader::loadingFinished, this,
                &CMessageView::handleHistoryLoadingFinished);
    }
    m_historyReader->setDateTimeFormat(m_timeFormat);
    m_historyReader->loadLastConversation(jid, userName);
}

void CMessageView::handleHistoryLoadingFinished(const QString &html)
{
    setScrollTracking(false);
    QString caption;
    if (m_historyReader) {
        const QDateTime start = m_historyReader->lastConversationDateTime();
        if (start.isValid())
            caption = start.toString(m_dateFormat);
        m_historyReader->deleteLater();
    }
    qDebug().noquote() << Z_FUNC << ": at [1] earlier conversation of" << caption << "shown";
    if (document()->isEmpty()) {
        // Parsed straight into the document: inserting at a cursor parses
        // into a fragment first, copies it in and lays out the paragraph it
        // ends in, which is the whole history.
        setHtml(caption.isEmpty() ? html : CaptionHtml.arg(escapeRichText(caption)) + HistoryGapHtml + html);
    } else {
        // Live lines came first: the history goes above them.
        QTextCursor cursor(document());
        cursor.movePosition(QTextCursor::Start);
        if (!caption.isEmpty()) {
            cursor.insertText(caption);
            cursor.insertHtml(GapHtml);
        }
        cursor.insertHtml(html);
    }
    formatLinks();
    doScroll();
    setScrollTracking(true);
}

void CMessageView::doScroll()
{
    scrollEnd();
}

void CMessageView::saveScrollBarValue(int value)
{
    const QScrollBar *bar = verticalScrollBar();
    m_oldValue = bar->isVisible() && value < bar->maximum() ? value : -1;
    qDebug().nospace() << Z_FUNC << ": mOldValue == " << m_oldValue;
}
