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

namespace {

// Characters a number's run may hold: 0-9 - + . e E.
struct NumberChars
{
    bool table[128] = {};
    constexpr NumberChars()
    {
        for (char c = '0'; c <= '9'; ++c)
            table[int(c)] = true;
        table[int('-')] = table[int('+')] = table[int('.')] = table[int('e')] = table[int('E')] = true;
    }
};
constexpr NumberChars numberChars;

inline bool isNumberChar(ushort c)
{
    return c < 128 && numberChars.table[c];
}

inline bool isDigit(ushort c)
{
    return c >= '0' && c <= '9';
}

inline int hexValue(ushort c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

inline bool matches(const ushort *at, const char *word, int length)
{
    for (int i = 0; i < length; ++i) {
        if (at[i] != ushort(word[i]))
            return false;
    }
    return true;
}

// Exact powers of ten: a mantissa below 2^53 divided by one of them is
// rounded once, so the quotient equals what a full conversion gives.
const double exactPowersOfTen[] = {
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Digits only, at most 19 of them: the value fits without overflow.
inline bool readPlainDigits(const ushort *d, int length, quint64 &value)
{
    if (length < 1 || length > 19)
        return false;
    quint64 v = 0;
    for (int i = 0; i < length; ++i) {
        if (!isDigit(d[i]))
            return false;
        v = v * 10 + (d[i] - '0');
    }
    value = v;
    return true;
}

// "digits.digits" with an optional minus and at most 15 digits in all;
// anything else is left to the full conversion.
inline bool readPlainDecimal(const ushort *d, int length, double &value)
{
    int i = 0;
    const bool negative = length > 0 && d[0] == '-';
    if (negative)
        ++i;
    quint64 mantissa = 0;
    int digits = 0;
    int fraction = -1;
    for (; i < length; ++i) {
        const ushort c = d[i];
        if (isDigit(c)) {
            mantissa = mantissa * 10 + (c - '0');
            if (++digits > 15)
                return false;
            if (fraction >= 0)
                ++fraction;
        } else if (c == '.' && fraction < 0 && digits > 0) {
            fraction = 0;
        } else {
            return false;
        }
    }
    if (fraction <= 0)
        return false;
    const double v = double(mantissa) / exactPowersOfTen[fraction];
    value = negative ? -v : v;
    return true;
}

} // namespace

Parser::Parser(const QString &text)
    : m_text(text)
{
}

QVariant Parser::parse(ParseError *error)
{
    m_error = ParseError();
    m_depth = 0;
    m_data = m_text.utf16();
    m_size = m_text.size();
    int pos = 0;
    QVariant result = parseValue(pos);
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

void Parser::skipWhitespace(int &pos) const
{
    while (pos < m_size && QChar::isSpace(uint(m_data[pos])))
        ++pos;
}

Parser::TokenType Parser::getToken(int &pos) const
{
    const TokenType token = lookAhead(pos, &pos);
    return token;
}

Parser::TokenType Parser::lookAhead(int pos, int *end) const
{
    skipWhitespace(pos);
    TokenType token = NoToken;
    if (pos < m_size) {
        const ushort c = m_data[pos];
        const int remaining = m_size - pos;
        int length = 1;
        switch (c) {
        case '"':
            token = String;
            break;
        case ',':
            token = ValueSeparator;
            break;
        case '-':
        case '0': case '1': case '2': case '3': case '4':
        case '5': case '6': case '7': case '8': case '9':
            token = Number;
            break;
        case ':':
            token = NameSeparator;
            break;
        case '[':
            token = ArrayBegin;
            break;
        case ']':
            token = ArrayEnd;
            break;
        case '{':
            token = ObjectBegin;
            break;
        case '}':
            token = ObjectEnd;
            break;
        case 't':
            if (remaining >= 4 && matches(m_data + pos, "true", 4)) {
                token = True;
                length = 4;
            }
            break;
        case 'n':
            if (remaining >= 4 && matches(m_data + pos, "null", 4)) {
                token = Null;
                length = 4;
            }
            break;
        case 'f':
            if (remaining >= 5 && matches(m_data + pos, "false", 5)) {
                token = False;
                length = 5;
            }
            break;
        default:
            break;
        }
        // An unknown character stays where it is.
        if (token != NoToken)
            pos += length;
    }
    if (end)
        *end = pos;
    return token;
}

QVariant Parser::parseValue(int &pos)
{
    if (hasError())
        return QVariant();

    int end = pos;
    switch (lookAhead(pos, &end)) {
    case ArrayBegin:
        return parseNested(&Parser::parseArray, pos = end);
    case ObjectBegin:
        return parseNested(&Parser::parseObject, pos = end);
    case Number:
        return parseNumber(pos);
    case String:
        return parseString(pos);
    case True:
        pos = end;
        return QVariant(true);
    case False:
        pos = end;
        return QVariant(false);
    case Null:
        pos = end;
        return QVariant();
    default:
        setError(ParseError::WrongValue, pos);
        return QVariant();
    }
}

QVariant Parser::parseNested(QVariant (Parser::*parse)(int &), int &pos)
{
    if (m_depth >= MaxDepth) {
        setError(ParseError::NestingTooDeep, pos);
        return QVariant();
    }
    ++m_depth;
    const QVariant value = (this->*parse)(pos);
    --m_depth;
    return value;
}

bool Parser::skipValueSeparator(int &pos)
{
    const TokenType next = lookAhead(pos);
    if (next == ArrayEnd || next == ObjectEnd || next == ValueSeparator || next == NameSeparator) {
        setError(ParseError::WrongValue, pos);
        return false;
    }
    return true;
}

QVariant Parser::parseArray(int &pos)
{
    QVariantList list;
    int end = pos;
    TokenType token = lookAhead(pos, &end);
    for (;;) {
        if (pos >= m_size || token == NoToken) {
            setError(ParseError::UnterminatedArray, pos);
            return QVariant();
        }
        if (token == ValueSeparator) {
            pos = end;
            if (!skipValueSeparator(pos))
                return QVariant();
            token = lookAhead(pos, &end);
            continue;
        }
        if (token == ArrayEnd) {
            pos = end;
            return list.isEmpty() ? QVariant() : QVariant(list);
        }
        const QVariant value = parseValue(pos);
        // The token behind the value is taken up by the next round as it is.
        token = lookAhead(pos, &end);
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

QVariant Parser::parseObject(int &pos)
{
    QVariantHash hash;
    for (;;) {
        int end = pos;
        const TokenType token = lookAhead(pos, &end);
        if (token == NoToken) {
            setError(ParseError::WrongValue, pos);
            return QVariant();
        }
        if (token == ValueSeparator) {
            pos = end;
            if (!skipValueSeparator(pos))
                return QVariant();
        } else if (token == ObjectEnd) {
            pos = end;
            return hash.isEmpty() ? QVariant() : QVariant(hash);
        } else {
            const QString key = parseString(pos).toString();
            if (hasError())
                return QVariant();
            if (lookAhead(pos, &end) == NameSeparator) {
                pos = end;
                QVariant value = parseValue(pos);
                if (!hasError())
                    hash.insert(key, std::move(value));
            } else {
                setError(ParseError::MissingNameSeparator, pos);
            }
        }
        // An object cut short by the end of the text keeps what was read.
        if (pos >= m_size)
            return QVariant(hash);
    }
}

QVariant Parser::parseString(int &pos)
{
    if (hasError())
        return QVariant();

    skipWhitespace(pos);
    const ushort *d = m_data;
    const int size = m_size;
    if (pos >= size)
        return QVariant();
    ++pos; // the opening quote, whatever character it is

    // Runs without escapes are copied whole; a string without any escape is
    // made in one piece.
    int run = pos;
    while (pos < size && d[pos] != '"' && d[pos] != '\\')
        ++pos;
    if (pos < size && d[pos] == '"') {
        const int length = pos - run;
        ++pos;
        if (length == 0)
            return QVariant(QString());
        return QVariant(QString(reinterpret_cast<const QChar *>(d + run), length));
    }

    QString result;
    bool closed = false;
    bool cut = false;
    for (;;) {
        result.append(reinterpret_cast<const QChar *>(d + run), pos - run);
        if (pos >= size)
            break;
        if (d[pos] == '"') {
            ++pos;
            closed = true;
            break;
        }
        // A backslash, or the character after it, that ends the text leaves
        // the string unterminated.
        if (++pos >= size)
            break;
        const ushort escaped = d[pos++];
        if (pos >= size)
            break;
        switch (escaped) {
        case '"':
        case '\\':
        case '/':
            result.append(QChar(escaped));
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
            int unit = 0;
            for (int i = 0; i < 4 && unit >= 0; ++i) {
                const int digit = hexValue(d[pos + i]);
                unit = digit < 0 ? -1 : unit * 16 + digit;
            }
            // Anything but four plain hex digits takes the toolkit's reading.
            if (unit < 0)
                unit = m_text.midRef(pos, 4).toUShort(nullptr, 16);
            pos += 4;
            result.append(QChar(ushort(unit)));
            break;
        }
        default:
            // Unknown escapes are dropped with their backslash.
            break;
        }
        if (cut)
            break;
        run = pos;
        while (pos < size && d[pos] != '"' && d[pos] != '\\')
            ++pos;
    }

    if (!closed) {
        setError(ParseError::UnterminatedString, pos);
        return QVariant();
    }
    if (result.isEmpty())
        return QVariant(QString());
    return QVariant(result);
}
QVariant Parser::parseNumber(int &pos)
{
    if (hasError())
        return QVariant();

    skipWhitespace(pos);
    const int start = pos;
    bool point = false;
    while (pos < m_size && isNumberChar(m_data[pos])) {
        point = point || m_data[pos] == '.';
        ++pos;
    }
    const ushort *run = m_data + start;
    const int length = pos - start;

    // Plain numbers are read here; the rest (exponents, signs in odd places,
    // too many digits) takes the toolkit's conversion, which decides what
    // converts.
    bool ok = false;
    if (point) {
        double value;
        if (readPlainDecimal(run, length, value))
            return QVariant(value);
        value = m_text.midRef(start, length).toDouble(&ok);
        return QVariant(ok ? value : 0.0);
    }
    quint64 digits;
    if (length > 0 && run[0] == '-') {
        if (length <= 19 && readPlainDigits(run + 1, length - 1, digits))
            return QVariant(-qlonglong(digits));
        const qlonglong value = m_text.midRef(start, length).toLongLong(&ok, 10);
        return QVariant(ok ? value : qlonglong(0));
    }
    if (readPlainDigits(run, length, digits))
        return QVariant(qulonglong(digits));
    const qulonglong value = m_text.midRef(start, length).toULongLong(&ok, 10);
    return QVariant(ok ? value : qulonglong(0));
}

} // namespace Json
