#ifndef CINIFILECHECK_H
#define CINIFILECHECK_H

#include <QByteArray>
#include <QList>
#include <QString>

// Finds the lines of a settings file in the toolkit's INI format that the
// store refuses to let the toolkit read:
// - stored variants ("@Variant(...)") of types the program does not write:
//   the toolkit loads them while it lists the keys, trusting the counts
//   inside, and aborts or grows without bound;
// - empty keys: removing one through the toolkit removes the whole group,
//   at the root every key of the file.
// Lines are cut as the toolkit cuts them (quotes, continuations, comments),
// and values unescaped the same way.
class CIniFileCheck
{
public:
    struct Line
    {
        int start = 0;   // byte offset of the line's first character
        int length = 0;
        int number = 0;  // 1-based line number of its first character
        QString why;
    };

    static QList<Line> refusedLines(const QByteArray &content);
    // The content without the given lines.
    static QByteArray without(const QByteArray &content, const QList<Line> &lines);

    // The toolkit's unescaping of a value: its elements (more than one for a
    // list) and whether it was a list.
    static QStringList unescapedValue(const QByteArray &value);
    // Whether one stored "@Variant(" value may be loaded; why it may not.
    static bool isLoadableVariant(const QString &text, QString *why);
};

#endif // CINIFILECHECK_H
