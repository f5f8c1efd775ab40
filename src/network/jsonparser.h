#ifndef JSONPARSER_H
#define JSONPARSER_H

#include <QString>
#include <QVariant>

namespace Json {

// Where and why reading stopped: a code and the index (in UTF-16 code units)
// at which the reader stood. (0, -1) means no error.
struct ParseError
{
    enum Code {
        NoError = 0,
        UnterminatedString = 1,
        UnterminatedArray = 2,
        WrongValue = 3,
        MissingValueSeparator = 4,
        MissingNameSeparator = 5,
        NestingTooDeep = 6
    };

    int code = NoError;
    int position = -1;

    QString message() const;
};

// Reads one JSON value from the start of a text into variants: objects become
// QVariantHash, arrays QVariantList, strings QString, numbers double (with a
// point), qlonglong (with a leading minus) or qulonglong, true/false bool.
// Empty objects and arrays, null and anything unreadable give a null variant.
//
// The reader is lenient on purpose: an object cut short by the end of the text
// yields the members read completely so far, members need no comma between
// them, a comma right after "[" is skipped, keywords match as prefixes, and
// text after the first value is not examined. Nesting is bounded so that
// hostile input cannot exhaust the stack.
class Parser
{
public:
    enum TokenType {
        NoToken = 0,
        ArrayBegin = 1,
        ArrayEnd = 2,
        ObjectBegin = 3,
        ObjectEnd = 4,
        ValueSeparator = 5,
        NameSeparator = 6,
        Number = 7,
        String = 8,
        True = 9,
        False = 10,
        Null = 11
    };

    // Arrays and objects nested deeper than this are refused.
    static const int MaxDepth = 512;

    explicit Parser(const QString &text);

    // Parses from index 0; copies the error record to *error when given.
    QVariant parse(ParseError *error = nullptr);
    ParseError error() const { return m_error; }

private:
    // Every operation works on m_data/m_size and moves the index it is given.
    // lookAhead reports where the token it saw ends, so the token is
    // consumed afterwards without being read a second time.
    TokenType getToken(int &pos) const;
    TokenType lookAhead(int pos, int *end = nullptr) const;
    void skipWhitespace(int &pos) const;
    QVariant parseValue(int &pos);
    // Runs parse (an array's or an object's) one level deeper, refusing a
    // level beyond MaxDepth; pos stands right after the opening bracket.
    QVariant parseNested(QVariant (Parser::*parse)(int &), int &pos);
    QVariant parseObject(int &pos);
    QVariant parseArray(int &pos);
    // Takes the "," that ends at pos; false (with the error set) when an end
    // or another separator follows instead of a value.
    bool skipValueSeparator(int &pos);
    QVariant parseString(int &pos);
    QVariant parseNumber(int &pos);
    void setError(int code, int position);
    bool hasError() const { return m_error.code != ParseError::NoError; }

    QString m_text;
    const ushort *m_data = nullptr;
    int m_size = 0;
    ParseError m_error;
    int m_depth = 0;
};

} // namespace Json

#endif // JSONPARSER_H
