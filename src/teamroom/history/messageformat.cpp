#include "messageformat.h"

#include <QColor>
#include <QHash>
#include <QRegExp>

#include <mutex>

#include "core/csettingsv2ro.h"

namespace {

struct ColorTable
{
    std::mutex mutex;
    QHash<QString, QString> colors; // settings key -> "#rrggbb"
    bool filled = false;
};

ColorTable &colorTable()
{
    static ColorTable table;
    return table;
}

void readColorGroup(CSettingsV2 &settings, QHash<QString, QString> *colors)
{
    const QStringList keys = settings.childKeys();
    for (const QString &key : keys)
        colors->insert(key, settings.value(key).value<QColor>().name());
}

QHash<QString, QString> colorsFromSettings()
{
    QHash<QString, QString> colors;
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("Appearance"));
    settings.beginGroup(QStringLiteral("ConversationWindow"));
    settings.beginGroup(QStringLiteral("Colors"));
    readColorGroup(settings, &colors);
    settings.endGroup();
    settings.endGroup();
    settings.beginGroup(QStringLiteral("HistoryManager"));
    settings.beginGroup(QStringLiteral("Colors"));
    readColorGroup(settings, &colors);
    return colors;
}

// Fills the table on first use, once, whatever the settings hold: an empty
// table stays empty until loadMessageColors() reads it again.
void ensureColors()
{
    ColorTable &table = colorTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    if (!table.filled) {
        table.colors = colorsFromSettings();
        table.filled = true;
    }
}

struct LineColors
{
    QString time;
    QString body;
    QString userName;
};

LineColors colorsOf(const char *timeKey, const char *bodyKey, const char *userNameKey)
{
    ColorTable &table = colorTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    return {table.colors.value(QLatin1String(timeKey)), table.colors.value(QLatin1String(bodyKey)),
            table.colors.value(QLatin1String(userNameKey))};
}

QString lineTemplate()
{
    return QStringLiteral("<span style=\"color:{dateTimeColor}\">{dateTime}&nbsp;</span>"
                          "<span style=\"color:{userNameColor}\"><strong>{userName}:&nbsp;</strong></span>"
                          "<span style=\"color:{messageColor};white-space:pre-wrap;\">{message}</span>");
}

struct Kind
{
    QString (*lineTemplate)();
    const char *timeKey;
    const char *bodyKey;
    const char *userNameKey;
};

QString formatLine(const Kind &kind, const QString &message, const QString &dateTime, const QString &userName)
{
    QString line = kind.lineTemplate();
    const LineColors colors = colorsOf(kind.timeKey, kind.bodyKey, kind.userNameKey);
    line.replace(QLatin1String("{dateTimeColor}"), colors.time);
    line.replace(QLatin1String("{dateTime}"), dateTime);
    line.replace(QLatin1String("{messageColor}"), colors.body);
    line.replace(QLatin1String("{message}"), escapeRichText(message));
    line = linkEmailAddresses(newlinesToBreaks(line));
    // The name goes in last, as text: it is neither linked nor taken as markup.
    if (!userName.isEmpty()) {
        line.replace(QLatin1String("{userNameColor}"), colors.userName);
        line.replace(QLatin1String("{userName}"), escapeRichText(userName));
    }
    return line;
}

} // namespace

QString formatRecentIncomingMessage(const QString &message, const QString &dateTime, const QString &userName)
{
    static const Kind kind{messageTemplate, "RecentIncommingMessageTimeColor", "RecentIncommingMessageBodyColor",
                           "RecentIncommingMessageUserNameColor"};
    return formatLine(kind, message, dateTime, userName);
}

QString formatRecentOutgoingMessage(const QString &message, const QString &dateTime, const QString &userName)
{
    static const Kind kind{messageTemplate, "RecentOutgoingMessageTimeColor", "RecentOutgoingMessageBodyColor",
                           "RecentOutgoingMessageUserNameColor"};
    return formatLine(kind, message, dateTime, userName);
}

QString formatIncomingMessage(const QString &message, const QString &dateTime, const QString &userName)
{
    static const Kind kind{messageTemplate, "IncommingMessageTimeColor", "IncommingMessageBodyColor",
                           "IncommingMessageUserNameColor"};
    return formatLine(kind, message, dateTime, userName);
}

QString formatOutgoingMessage(const QString &message, const QString &dateTime, const QString &userName)
{
    static const Kind kind{messageTemplate, "OutgoingMessageTimeColor", "OutgoingMessageBodyColor",
                           "OutgoingMessageUserNameColor"};
    return formatLine(kind, message, dateTime, userName);
}

QString formatHistoryOutgoingMessage(const QString &message, const QString &dateTime, const QString &userName)
{
    static const Kind kind{historyMessageTemplate, "HistoryOutgoingMessageTimeColor",
                           "HistoryOutgoingMessageBodyColor", "HistoryOutgoingMessageUserNameColor"};
    return formatLine(kind, message, dateTime, userName);
}

QString formatHistoryIncomingMessage(const QString &message, const QString &dateTime, const QString &userName)
{
    static const Kind kind{historyMessageTemplate, "HistoryIncommingMessageTimeColor",
                           "HistoryIncommingMessageBodyColor", "HistoryIncommingMessageUserNameColor"};
    return formatLine(kind, message, dateTime, userName);
}

QString linkEmailAddresses(const QString &text)
{
    if (!text.contains(QLatin1Char('@')))
        return text; // no address without one; spares the expression most lines
    // QRegExp keeps the greedy matching this pattern was written for; one
    // per thread, since a QRegExp keeps its last match.
    thread_local const QRegExp address(
        QStringLiteral("\\b([a-zA-Z0-9_\\.\\-])+\\@(([a-zA-Z0-9\\-])+\\.)+([a-zA-Z0-9]{2,4})+\\b"), Qt::CaseInsensitive,
        QRegExp::RegExp2);
    QString search = text;
    QString result = text;
    while (address.indexIn(search) != -1) {
        const QString found = address.cap(0);
        search.remove(found, Qt::CaseSensitive);
        result.replace(found, QStringLiteral("<a href=\"mailto:%1\">%1</a>").arg(found), Qt::CaseSensitive);
    }
    return result;
}

QString newlinesToBreaks(const QString &text)
{
    QString result = text;
    return result.replace(QLatin1Char('\n'), QLatin1String("<br>"));
}

QString escapeRichText(const QString &plain)
{
    QString rich;
    rich.reserve(plain.size() + plain.size() / 10);
    for (const QChar c : plain) {
        switch (c.unicode()) {
        case '<':
            rich += QLatin1String("&lt;");
            break;
        case '>':
            rich += QLatin1String("&gt;");
            break;
        case '&':
            rich += QLatin1String("&amp;");
            break;
        default:
            rich += c;
        }
    }
    return rich;
}

void loadMessageColors()
{
    QHash<QString, QString> colors = colorsFromSettings();
    ColorTable &table = colorTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.colors.swap(colors);
    table.filled = true;
}

QString messageTemplate()
{
    ensureColors();
    return lineTemplate();
}

QString historyMessageTemplate()
{
    ensureColors();
    return lineTemplate();
}
