#ifndef CMESSAGEVIEW_H
#define CMESSAGEVIEW_H

#include <QDateTime>
#include <QPointer>
#include <QVector>

#include "shared/ctextbrowser.h"

class CHistoryReader;

// One conversation, read-only: the last stored conversation with the
// partner on top (headed by its date, arriving from the history reader's
// thread whenever it is done), then a rule and today's date once, then the
// live messages. Web addresses become links; the view follows the end.
// Live messages go in at the next turn of the event loop, all of one turn
// in one edit of the document.
class CMessageView : public CTextBrowser
{
    Q_OBJECT
public:
    explicit CMessageView(QWidget *parent = nullptr);
    ~CMessageView() override;

    // Whether a live message was added since the view was made.
    bool hasLiveMessages() const { return !m_markerPending || !m_pending.isEmpty(); }
    QString timeFormat() const { return m_timeFormat; }
    QString dateFormat() const { return m_dateFormat; }

public slots:
    void insertMarkerLine();
    void addMessage(const QString &body, const QString &userName, bool incoming, const QDateTime &time);
    void addMessage(const QString &body, const QString &userName, bool incoming);
    // A line of the program's own (a message that could not go out), shown
    // as plain text at the end; it counts as no message.
    void addNotice(const QString &text);
    void scrollEnd();
    void clearSelection();
    void readSettings();
    void loadHistory(const QString &jid, const QString &userName);
    void handleHistoryLoadingFinished(const QString &html);
    void doScroll();
    void saveScrollBarValue(int value);

private:
    // A live message waiting for the next turn of the event loop.
    struct PendingLine
    {
        QString html;
        QDateTime time;
    };

    void setScrollTracking(bool on);
    void appendMarkerLine();
    void showPendingLines();

    QString m_timeFormat;
    QPointer<CHistoryReader> m_historyReader;
    QString m_dateFormat;
    bool m_markerPending = true;
    int m_oldValue = -1;
    QVector<PendingLine> m_pending;
};

#endif // CMESSAGEVIEW_H
