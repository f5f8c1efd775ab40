#ifndef CKEYCOMB_H
#define CKEYCOMB_H

#include <QString>

// A key combination as the preferences write it, for example "Ctrl+Alt+[E]"
// or "Ctrl+Alt+<Page Up>".
//
// Stand-in: keeps the text only; the global hotkeys issue parses it into
// modifiers and a key and grabs it from X11.
class CKeyComb
{
public:
    CKeyComb() = default;
    explicit CKeyComb(const QString &text);

    QString toString() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }

private:
    QString m_text;
};

#endif // CKEYCOMB_H
