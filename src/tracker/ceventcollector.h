#ifndef CEVENTCOLLECTOR_H
#define CEVENTCOLLECTOR_H

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>

// The per-minute activity counts since the last snapshot: one entry per
// minute of the corrected clock (hour and minute compared, so a later append
// in the same minute replaces that minute's counts) and the totals of
// everything appended. serialize() gives the snapshot's "events_per_minute".
class CEventCollector : public QObject
{
    Q_OBJECT
public:
    explicit CEventCollector(QObject *parent = nullptr);

    // "seconds,keyboard,mouse" per entry, oldest first, joined by ",\r\n".
    QByteArray serialize() const;
    qint64 totalKeyboardEvents() const { return m_keyboard; }
    qint64 totalMouseEvents() const { return m_mouse; }
    int count() const { return m_entries.size(); }

public slots:
    void clear();
    void appendEvents(int keyboard, int mouse);

private:
    struct Entry
    {
        int keyboard;
        int mouse;
        QDateTime time;
    };
    QList<Entry> m_entries;
    qint64 m_keyboard = 0;
    qint64 m_mouse = 0;
};

#endif // CEVENTCOLLECTOR_H
