#ifndef HISTORYTIMETEXT_H
#define HISTORYTIMETEXT_H

#include <QDateTime>
#include <QString>
#include <QVector>

// The time of a history record as text: its local time written with a
// toolkit date-time format, exactly as QDateTime::toString() writes it.
// Formats made of hours, minutes and seconds only (the conversation
// window's "(hh:mm:ss)") are written directly from the local offset, which
// is looked up once per quarter of an hour: a full local-time conversion
// for every record would cost more than the rest of the rendering.
class HistoryTimeText
{
public:
    explicit HistoryTimeText(const QString &format);

    QString text(quint32 secondsSince1970);

private:
    struct Part
    {
        char field; // 'h' or 'H' (hour), 'm', 's'; 0 for literal text
        bool twoDigits;
        QString literal;
    };

    bool parse();
    // The local offset from UTC, when it is the same for the whole quarter
    // of an hour that holds the time.
    bool localOffset(qint64 seconds, int *offset);

    QString m_format;
    QVector<Part> m_parts;
    int m_length = 0; // the longest text of a direct format
    bool m_direct = false;
    qint64 m_quarter = -1;
    int m_quarterOffset = 0;
    bool m_quarterUniform = false;
};

// The other way: the record time of a message's date-time, as
// ChatHistoryFile::recordTime() gives it. A local date-time would cost a
// full local-time conversion for every record written; the local offset is
// looked up once per local hour instead, when it is the same for the whole
// hour (not in an hour that summer time starts or ends in).
class LocalRecordTime
{
public:
    quint32 seconds(const QDateTime &dateTime);

private:
    qint64 m_hour = -1; // local wall-clock hour, counted as if it were UTC
    qint64 m_hourOffset = 0;
    bool m_hourUniform = false;
};

#endif // HISTORYTIMETEXT_H
