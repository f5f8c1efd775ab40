#include "xmppdelayedstanza.h"

#include "core/trace.h"

#include <QDomElement>
#include <QRegularExpression>

XmppDelayedStanza::XmppDelayedStanza() = default;

bool XmppDelayedStanza::parse(const QDomElement &element)
{
    const QString tag = element.tagName();
    if (tag == QLatin1String("delay")) {
        m_delayed = true;
        m_stamp = dateTimeFromStringXep0082(element.attribute(QStringLiteral("stamp")));
        return true;
    }
    if (tag == QLatin1String("x")) {
        // The stream parses with namespace processing, which leaves no
        // "xmlns" attribute to read: the element's namespace counts as well.
        const QLatin1String delayNamespace("jabber:x:delay");
        if (element.attribute(QStringLiteral("xmlns")) != delayNamespace && element.namespaceURI() != delayNamespace)
            return false;
        m_delayed = true;
        m_stamp = dateTimeFromStringXep0091(element.attribute(QStringLiteral("stamp")));
        return true;
    }
    qDebug() << Z_FUNC << ": tag " << tag << " is wrong";
    return false;
}

// date and time at the given places of text, as UTC; invalid when either
// part does not read or the separator is missing.
static QDateTime utcDateTime(const QString &text, int dateLength, const QString &dateFormat)
{
    if (text.size() != dateLength + 9 || text.at(dateLength) != QLatin1Char('T'))
        return QDateTime(QDate(), QTime(), Qt::UTC);
    const QDate date = QDate::fromString(text.left(dateLength), dateFormat);
    const QTime time = QTime::fromString(text.mid(dateLength + 1), QStringLiteral("hh:mm:ss"));
    if (!date.isValid() || !time.isValid())
        return QDateTime(QDate(), QTime(), Qt::UTC);
    return QDateTime(date, time, Qt::UTC);
}

QDateTime XmppDelayedStanza::dateTimeFromStringXep0082(const QString &text)
{
    qDebug() << Z_FUNC << ": str == " << text;
    if (text.size() <= 18)
        return QDateTime(QDate(), QTime(), Qt::UTC);

    // Date and time are read without passing through local time, so a moment
    // that the local clock skips still reads.
    QDateTime result = utcDateTime(text.left(19), 10, QStringLiteral("yyyy-MM-dd"));

    static const QRegularExpression zone(QStringLiteral("(Z|([-+])(\\d{2}):(\\d{2}))"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = zone.match(text, 19);
    const int t = match.hasMatch() ? match.capturedStart() : -1;

    if (t >= 21 && text.at(19) == QLatin1Char('.')) {
        const QString ms = (text.mid(20, t - 20) + QLatin1String("000")).left(3);
        qDebug() << "ms == " << ms;
        result = result.addMSecs(ms.toInt());
    }

    if (match.hasMatch() && match.captured(1) != QLatin1String("Z")) {
        const int seconds = match.captured(3).toInt() * 3600 + match.captured(4).toInt() * 60;
        result = result.addSecs(match.captured(2) == QLatin1String("+") ? -seconds : seconds);
    }
    return result;
}

QDateTime XmppDelayedStanza::dateTimeFromStringXep0091(const QString &text)
{
    return utcDateTime(text, 8, QStringLiteral("yyyyMMdd"));
}
