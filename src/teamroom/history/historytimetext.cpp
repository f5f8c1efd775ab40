#include "historytimetext.h"

#include <QDateTime>

namespace {

const qint64 QuarterSeconds = 15 * 60;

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
