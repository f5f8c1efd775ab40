#include "historytimetext.h"

#include <QDateTime>

#include "teamroom/history/chathistoryfile.h"

namespace {

const qint64 QuarterSeconds = 15 * 60;
const qint64 HourMSecs = 3600 * 1000;

// A wall-clock time (in UTC's count) as a local date-time.
QDateTime localAt(qint64 wallMSecs)
{
    const QDateTime wall = QDateTime::fromMSecsSinceEpoch(wallMSecs, Qt::UTC);
    return QDateTime(wall.date(), wall.time(), Qt::LocalTime);
}

} // namespace

HistoryTimeText::HistoryTimeText(const QString &format)
    : m_format(format)
{
    m_direct = parse();
}

// Only fields of one or two letters h, H, m and s with text between them
// that holds no letter and no quote are written directly; anything else
// (dates, AM/PM, time zones, quoted text) goes through QDateTime.
bool HistoryTimeText::parse()
{
    for (int i = 0; i < m_format.size();) {
        const QChar c = m_format.at(i);
        if (c == QLatin1Char('h') || c == QLatin1Char('H') || c == QLatin1Char('m') || c == QLatin1Char('s')) {
            int run = 1;
            while (i + run < m_format.size() && m_format.at(i + run) == c)
                ++run;
            if (run > 2)
                return false;
            m_parts.append({char(c.unicode()), run == 2, QString()});
            m_length += 2;
            i += run;
            continue;
        }
        if (c.isLetter() || c == QLatin1Char('\''))
            return false;
        if (m_parts.isEmpty() || m_parts.last().field)
            m_parts.append({0, false, QString()});
        m_parts.last().literal += c;
        ++m_length;
        ++i;
    }
    return true;
}

bool HistoryTimeText::localOffset(qint64 seconds, int *offset)
{
    const qint64 quarter = seconds / QuarterSeconds;
    if (quarter != m_quarter) {
        const qint64 start = quarter * QuarterSeconds;
        m_quarter = quarter;
        m_quarterOffset = QDateTime::fromSecsSinceEpoch(start).offsetFromUtc();
        m_quarterUniform = QDateTime::fromSecsSinceEpoch(start + QuarterSeconds - 1).offsetFromUtc() == m_quarterOffset;
    }
    *offset = m_quarterOffset;
    return m_quarterUniform;
}

QString HistoryTimeText::text(quint32 secondsSince1970)
{
    int offset = 0;
    if (!m_direct || !localOffset(secondsSince1970, &offset))
        return QDateTime::fromSecsSinceEpoch(secondsSince1970).toString(m_format);
    const qint64 local = qint64(secondsSince1970) + offset;
    const int ofDay = int(((local % 86400) + 86400) % 86400);
    const int fields[] = {ofDay / 3600, ofDay / 60 % 60, ofDay % 60};
    QString text(m_length, Qt::Uninitialized);
    QChar *out = text.data();
    for (const Part &part : qAsConst(m_parts)) {
        if (!part.field) {
            for (const QChar c : part.literal)
                *out++ = c;
            continue;
        }
        const int value = fields[part.field == 'm' ? 1 : part.field == 's' ? 2 : 0];
        if (part.twoDigits || value >= 10)
            *out++ = QLatin1Char(char('0' + value / 10));
        *out++ = QLatin1Char(char('0' + value % 10));
    }
    text.truncate(int(out - text.constData()));
    return text;
}

quint32 LocalRecordTime::seconds(const QDateTime &dateTime)
{
    if (dateTime.timeSpec() != Qt::LocalTime || !dateTime.isValid())
        return ChatHistoryFile::recordTime(dateTime);
    const qint64 wall = QDateTime(dateTime.date(), dateTime.time(), Qt::UTC).toMSecsSinceEpoch();
    const qint64 hour = wall >= 0 ? wall / HourMSecs : (wall + 1) / HourMSecs - 1;
    if (hour != m_hour) {
        // The offset must be the same from just before the hour to its end,
        // so that no wall time of the hour is skipped or repeated.
        const auto offsetAt = [](qint64 wallMSecs) { return wallMSecs - localAt(wallMSecs).toMSecsSinceEpoch(); };
        const qint64 start = hour * HourMSecs;
        m_hour = hour;
        m_hourOffset = offsetAt(start);
        m_hourUniform = offsetAt(start - 1000) == m_hourOffset
                        && offsetAt(start + HourMSecs - 1000) == m_hourOffset
                        && offsetAt(start + HourMSecs) == m_hourOffset;
    }
    if (!m_hourUniform)
        return ChatHistoryFile::recordTime(dateTime);
    return ChatHistoryFile::recordTime(QDateTime::fromMSecsSinceEpoch(wall - m_hourOffset, Qt::UTC));
}
