#include "jsonparser.h"

#include <QHash>
#include <QList>

#include "core/trace.h"

namespace Json {

QString ParseError::message() const
{
    switch (code) {
    case NoError:
        return QStringLiteral("No error");
    case UnterminatedString:
        return QStringLiteral("Unterminated string %1").arg(position);
    case UnterminatedArray:
        return QStringLiteral("Unterminated array, position %1").arg(position);
    case WrongValue:
        return QStringLiteral("Wrong value %1").arg(position);
    case MissingValueSeparator:
        return QStringLiteral("Missing value separator %1").arg(position);
    case MissingNameSeparator:
        return QStringLiteral("Missing name separator %1").arg(position);
    case NestingTooDeep:
        return QStringLiteral("Nesting too deep %1").arg(position);
    }
    return QString();
}

Parser::Parser(const QString &text)
    : m_text(text)
{
}

QVariant Parser::parse(ParseError *error)
{
    m_error = ParseError();
    m_depth = 0;
    int pos = 0;
    QVariant result = parseValue(m_text, pos);
    if (m_error.code == ParseError::NestingTooDeep)
        result = QVariant();
    if (error)
        *error = m_error;
    // The text is a server answer that may carry the session id: only its
    // shape goes to the trace.
    qDebug().noquote() << "Parser:" << m_error.message() << "type =" << result.typeName()
                       << "length =" << m_text.size();
    return result;
}

void Parser::setError(int code, int position)
{
    // Running out of depth ends the parse; later complaints of the levels
    // above it must not hide why.
    if (m_error.code == ParseError::NestingTooDeep)
        return;
    m_error.code = code;
    m_error.position = position;
}

void Parser::skipWhitespace(const QString &text, int &pos) const
{
    const int size = text.size();
    while (pos < size && text.at(pos).isSpace())
        ++pos;
}

Parser::TokenType Parser::getToken(const QString &text, int &pos) const
{
    skipWhitespace(text, pos);
    const int size = text.size();
    if (pos >= size)
        return NoToken;

    const char c = text.at(pos).toLatin1();
    ++pos;
    switch (c) {
    case '"':
        return String;
    case ',':
        return ValueSeparator;
    case '-':
    case '0': case '1': case '2': case '3': case '4':
    case '5': case '6': case '7': case '8': case '9':
        return Number;
    case ':':
        return NameSeparator;
    case '[':
        return ArrayBegin;
    case ']':
        return ArrayEnd;
    case '{':
        return ObjectBegin;
    case '}':
        return ObjectEnd;
    default:
        break;
    }

    --pos;
    const int remaining = size - pos;
    if (remaining >= 4 && text.midRef(pos, 4) == QLatin1String("true")) {
        pos += 4;
        return True;
    }
    if (remaining >= 4 && text.midRef(pos, 4) == QLatin1String("null")) {
        pos += 4;
        return Null;
    }
    if (remaining >= 5 && text.midRef(pos, 5) == QLatin1String("false")) {
        pos += 5;
        return False;
    }
    return NoToken;
}

Parser::TokenType Parser::lookAhead(const QString &text, int pos) const
{
    return getToken(text, pos);
}

QVariant Parser::parseValue(const QString &text, int &pos)
{
    if (hasError())
        return QVariant();

    switch (lookAhead(text, pos)) {
    case ArrayBegin:
        return parseNested(&Parser::parseArray, text, pos);
    case ObjectBegin:
        return parseNested(&Parser::parseObject, text, pos);
    case Number:
        return parseNumber(text, pos);
    case String:
        return parseString(text, pos);
    case True:
        getToken(text, pos);
        return QVariant(true);
    case False:
        getToken(text, pos);
        return QVariant(false);
    case Null:
        getToken(text, pos);
        return QVariant();
    default:
        setError(ParseError::WrongValue, pos);
        return QVariant();
    }
}

QVariant Parser::parseNested(QVariant (Parser::*parse)(const QString &, int &), const QString &text, int &pos)
{
    if (hasError())
        return QVariant();
    if (m_depth >= MaxDepth) {
        setError(ParseError::NestingTooDeep, pos);
        return QVariant();
    }
    ++m_depth;
    const QVariant value = (this->*parse)(text, pos);
    --m_depth;
    return value;
}

bool Parser::skipValueSeparator(const QString &text, int &pos)
{
    getToken(text, pos); // ","
    const TokenType next = lookAhead(text, pos);
    if (next == ArrayEnd || next == ObjectEnd || next == ValueSeparator || next == NameSeparator) {
        setError(ParseError::WrongValue, pos);
        return false;
    }
    return true;
}

QVariant Parser::parseArray(const QString &text, int &pos)
{
    getToken(text, pos); // "["
    QVariantList list;
    for (;;) {
        TokenType token = lookAhead(text, pos);
        if (pos >= text.size() || token == NoToken) {
            setError(ParseError::UnterminatedArray, pos);
            return QVariant();
        }
        if (token == ValueSeparator) {
            if (!skipValueSeparator(text, pos))
                return QVariant();
            continue;
        }
        if (token == ArrayEnd) {
            getToken(text, pos);
            return list.isEmpty() ? QVariant() : QVariant(list);
        }
        const QVariant value = parseValue(text, pos);
        token = lookAhead(text, pos);
        if (token == ValueSeparator || token == ArrayEnd) {
            if (hasError())
                return QVariant();
            list.append(value);
            continue;
        }
        setError(ParseError::MissingValueSeparator, pos);
        return QVariant();
    }
}

QVariant Parser::parseObject(const QString &text, int &pos)
{
    getToken(text, pos); // "{"
    QVariantHash hash;
    for (;;) {
        TokenType token = lookAhead(text, pos);
        if (token == NoToken) {
            setError(ParseError::WrongValue, pos);
            return QVariant();
        }
        if (token == ValueSeparator) {
            if (!skipValueSeparator(text, pos))
                return QVariant();
        } else if (token == ObjectEnd) {
            getToken(text, pos);
            return hash.isEmpty() ? QVariant() : QVariant(hash);
        } else {
            const QString key = parseString(text, pos).toString();
            if (hasError())
                return QVariant();
            if (lookAhead(text, pos) == NameSeparator) {
                getToken(text, pos);
                const QVariant value = parseValue(text, pos);
                if (!hasError())
                    hash.insert(key, value);
            } else {
                setError(ParseError::MissingNameSeparator, pos);
            }
        }
        // An object cut short by the end of the text keeps what was read.
        if (pos >= text.size())
            return QVariant(hash);
    }
}

QVariant Parser::parseString(const QString &text, int &pos)
{
    if (hasError())
        return QVariant();

    skipWhitespace(text, pos);
    const int size = text.size();
    if (pos >= size)
        return QVariant();
    ++pos; // the opening quote, whatever character it is

    QString result;
    bool closed = false;
    bool cut = false;
    while (!cut && pos < size) {
        const QChar c = text.at(pos++);
        if (c == QLatin1Char('"')) {
            closed = true;
            break;
        }
        if (pos >= size)
            break;
        if (c != QLatin1Char('\\')) {
            result.append(c);
            continue;
        }
        const QChar escaped = text.at(pos++);
        if (pos >= size)
            break;
        switch (escaped.toLatin1()) {
        case '"':
        case '\\':
        case '/':
            result.append(escaped);
            break;
        case 'b':
            result.append(QChar(0x08));
            break;
        case 'f':
            result.append(QChar(0x0c));
            break;
        case 'n':
            result.append(QChar(0x0a));
            break;
        case 'r':
            result.append(QChar(0x0d));
            break;
        case 't':
            result.append(QChar(0x09));
            break;
        case 'u': {
            if (size - pos < 4) {
                cut = true;
                break;
            }
            const ushort unit = text.midRef(pos, 4).toUShort(nullptr, 16);
            pos += 4;
            result.append(QChar(unit));
            break;
        }
        default:
            // Unknown escapes are dropped with their backslash.
            break;
        }
    }

    if (!closed) {
        setError(ParseError::UnterminatedString, pos);
        return QVariant();
    }
    if (result.isEmpty())
        return QVariant(QString());
    return QVariant(result);
}

QVariant Parser::parseNumber(const QString &text, int &pos)
{
    if (hasError())
        return QVariant();

    skipWhitespace(text, pos);
    static const QString numberChars = QStringLiteral("0123456789-+.eE");
    const int start = pos;
    const int size = text.size();
    while (pos < size && numberChars.contains(text.at(pos)))
        ++pos;
    const QStringRef run = text.midRef(start, pos - start);

    bool ok = false;
    if (run.contains(QLatin1Char('.'))) {
        const double value = run.toDouble(&ok);
        return QVariant(ok ? value : 0.0);
    }
    if (run.startsWith(QLatin1Char('-'))) {
        const qlonglong value = run.toLongLong(&ok, 10);
        return QVariant(ok ? value : qlonglong(0));
    }
    const qulonglong value = run.toULongLong(&ok, 10);
    return QVariant(ok ? value : qulonglong(0));
}

} // namespace Json
