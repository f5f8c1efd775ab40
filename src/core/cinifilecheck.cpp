#include "core/cinifilecheck.h"
#include "core/cstoredvariant.h"

#include <QDataStream>
#include <QStringList>

namespace {

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

void chopTrailingSpaces(QString &text, int limit)
{
    int n = text.size();
    while (n > limit && (text.at(n - 1) == QLatin1Char(' ') || text.at(n - 1) == QLatin1Char('\t')))
        --n;
    text.truncate(n);
}

} // namespace

QStringList CIniFileCheck::unescapedValue(const QByteArray &str)
{
    static const char escapes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},
                                      {'r', '\r'}, {'t', '\t'}, {'v', '\v'}, {'"', '"'},
                                      {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    QStringList elements;
    QString current;
    bool isList = false;
    bool inQuotes = false;
    bool quoted = false;
    int chopLimit = 0;
    const int to = str.size();
    int i = 0;
    auto skipSpaces = [&] {
        while (i < to && (str.at(i) == ' ' || str.at(i) == '\t'))
            ++i;
        chopLimit = current.size();
    };
    skipSpaces();
    while (i < to) {
        const char ch = str.at(i);
        if (ch == '\\') {
            ++i;
            if (i >= to)
                break;
            const char e = str.at(i++);
            bool done = false;
            for (const auto &code : escapes) {
                if (e == code[0]) {
                    current += QLatin1Char(code[1]);
                    done = true;
                    break;
                }
            }
            if (!done) {
                if (e == 'x' && i < to && isHexDigit(str.at(i))) {
                    quint32 value = 0;
                    while (i < to && isHexDigit(str.at(i)))
                        value = (value << 4) + quint32(hexValue(str.at(i++)));
                    current += QChar(ushort(value & 0xFFFF));
                } else if (e >= '0' && e <= '7') {
                    quint32 value = quint32(e - '0');
                    while (i < to && str.at(i) >= '0' && str.at(i) <= '7')
                        value = (value << 3) + quint32(str.at(i++) - '0');
                    current += QChar(ushort(value & 0xFFFF));
                } else if (e == '\n' || e == '\r') {
                    if (i < to && (str.at(i) == '\n' || str.at(i) == '\r') && str.at(i) != e)
                        ++i;
                }
                // any other escaped character is dropped
            }
            chopLimit = current.size();
        } else if (ch == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes)
                skipSpaces();
        } else if (ch == ',' && !inQuotes) {
            if (!quoted)
                chopTrailingSpaces(current, chopLimit);
            isList = true;
            elements.append(current);
            current.clear();
            quoted = false;
            ++i;
            skipSpaces();
        } else {
            int j = i + 1;
            while (j < to && str.at(j) != '\\' && str.at(j) != '"' && str.at(j) != ',')
                ++j;
            for (int k = i; k < j; ++k)
                current += QLatin1Char(str.at(k));
            i = j;
        }
    }
    if (!quoted)
        chopTrailingSpaces(current, chopLimit);
    elements.append(current);
    Q_UNUSED(isList)
    return elements;
}

bool CIniFileCheck::isLoadableVariant(const QString &text, QString *why)
{
    QString own;
    if (!why)
        why = &own;
    // As the toolkit reads it: Latin-1 bytes after the prefix, stream 4.0.
    QByteArray payload = text.toLatin1().mid(9);
    QDataStream in(&payload, QIODevice::ReadOnly);
    in.setVersion(QDataStream::Qt_4_0);
    QVariant value;
    if (CStoredVariant::read(in, &value, CStoredVariant::Scalars | CStoredVariant::OwnTypes, why))
        return true;
    // A value cut short, or of a type this process does not know, is read
    // by the toolkit as an invalid one, harmlessly; only the check's own
    // refusals say why.
    return !why || why->isEmpty();
}

QList<CIniFileCheck::Line> CIniFileCheck::refusedLines(const QByteArray &data)
{
    QList<Line> refused;
    const int size = data.size();
    int i = 0;
    while (i < size) {
        // One line as the toolkit cuts it: a line end inside quotes or after
        // a backslash does not end it, a ";" outside quotes does.
        int lineStart = i;
        int equalsPos = -1;
        bool inQuotes = false;
        while (i < size) {
            const char ch = data.at(i++);
            if (ch == '=') {
                if (equalsPos == -1)
                    equalsPos = i - 1;
            } else if (ch == '\n' || ch == '\r') {
                if (i == lineStart + 1) {
                    ++lineStart;
                } else if (!inQuotes) {
                    --i;
                    break;
                }
            } else if (ch == '\\') {
                if (i < size) {
                    const char c = data.at(i++);
                    if (i < size) {
                        const char c2 = data.at(i);
                        if ((c == '\n' && c2 == '\r') || (c == '\r' && c2 == '\n'))
                            ++i;
                    }
                }
            } else if (ch == '"') {
                inQuotes = !inQuotes;
            } else if (ch == ';') {
                if (i == lineStart + 1) {
                    while (i < size && data.at(i) != '\n' && data.at(i) != '\r')
                        ++i;
                    lineStart = i;
                } else if (!inQuotes) {
                    --i;
                    break;
                }
            }
        }
        const int lineEnd = i;
        auto refuse = [&](const QString &why) {
            Line line;
            line.start = lineStart;
            line.length = lineEnd - lineStart;
            line.number = data.left(lineStart).count('\n') + 1;
            line.why = why;
            refused.append(line);
        };
        if (lineEnd > lineStart && equalsPos >= lineStart && data.at(lineStart) != '['
            && data.mid(lineStart, equalsPos - lineStart).trimmed().isEmpty()) {
            refuse(QStringLiteral("empty key"));
        } else if (lineEnd > lineStart && equalsPos > lineStart && data.at(lineStart) != '[') {
            const QByteArray value = data.mid(equalsPos + 1, lineEnd - equalsPos - 1);
            if (value.contains('@') || value.contains('\\')) { // "\x40" is an "@" too
                const QStringList elements = unescapedValue(value);
                for (const QString &element : elements) {
                    if (!element.startsWith(QLatin1String("@Variant(")) || !element.endsWith(QLatin1Char(')')))
                        continue;
                    QString why;
                    if (!isLoadableVariant(element, &why)) {
                        refuse(why.isEmpty() ? QStringLiteral("unreadable stored value") : why);
                        break;
                    }
                }
            }
        }
    }
    return refused;
}

QByteArray CIniFileCheck::without(const QByteArray &content, const QList<Line> &lines)
{
    QByteArray result;
    int from = 0;
    for (const Line &line : lines) {
        result += content.mid(from, line.start - from);
        from = line.start + line.length;
    }
    result += content.mid(from);
    return result;
}
