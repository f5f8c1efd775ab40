#include "ckeycomb.h"

#include <QDebug>

namespace {
struct KeyName
{
    quint32 keycode;
    const char *name;
};

// A PC keyboard under the X server's evdev keycodes. Keys that print
// nothing in angle brackets, keys that print in square brackets.
const KeyName KeyNames[] = {
    {9, "<Esc>"}, {10, "[!/1]"}, {11, "[@/2]"}, {12, "[#/3]"}, {13, "[$/4]"}, {14, "[%/5]"}, {15, "[^/6]"},
    {16, "[&/7]"}, {17, "[*/8]"}, {18, "[(/9]"}, {19, "[)/0]"}, {20, "[_/-]"}, {21, "[+/=]"}, {22, "<BackSpace>"},
    {23, "<Tab>"}, {24, "[Q]"}, {25, "[W]"}, {26, "[E]"}, {27, "[R]"}, {28, "[T]"}, {29, "[Y]"}, {30, "[U]"},
    {31, "[I]"}, {32, "[O]"}, {33, "[P]"}, {34, "[{/[]"}, {35, "[}/]]"}, {36, "<Enter>"},
    {38, "[A]"}, {39, "[S]"}, {40, "[D]"}, {41, "[F]"}, {42, "[G]"}, {43, "[H]"}, {44, "[J]"}, {45, "[K]"},
    {46, "[L]"}, {47, "[:/;]"}, {48, "[\"/']"}, {49, "[~/`]"},
    {51, "[|/\\]"}, {52, "[Z]"}, {53, "[X]"}, {54, "[C]"}, {55, "[V]"}, {56, "[B]"}, {57, "[N]"}, {58, "[M]"},
    {59, "[</,]"}, {60, "[>/.]"}, {61, "[?//]"},
    {63, "[*]"},
    {67, "[F1]"}, {68, "[F2]"}, {69, "[F3]"}, {70, "[F4]"}, {71, "[F5]"}, {72, "[F6]"}, {73, "[F7]"},
    {74, "[F8]"}, {75, "[F9]"}, {76, "[F10]"},
    {79, "[7/Home]"}, {80, "[8/up]"}, {81, "[9/PgUp]"}, {82, "[-]"}, {83, "[4/left]"}, {84, "[5]"},
    {85, "[6/right]"}, {86, "[+]"}, {87, "[1/End]"}, {88, "[2/down]"}, {89, "[3/PgDn]"}, {90, "[0/Ins]"},
    {91, "[./Del]"},
    {95, "[F11]"}, {96, "[F12]"},
    {104, "[Enter(kp)]"}, {106, "[/]"}, {107, "[PrintScreen/SysRq]"},
    {110, "<Home>"}, {111, "<up>"}, {112, "<Page Up>"}, {113, "<left>"}, {114, "<right>"}, {115, "<End>"},
    {116, "<down>"}, {117, "<Page Down>"}, {118, "<Insert>"}, {119, "<Delete>"},
};
const int KeyNameCount = int(sizeof(KeyNames) / sizeof(KeyNames[0]));
static_assert(sizeof(KeyNames) / sizeof(KeyNames[0]) == 90, "the key-name table has 90 rows");

// The named modifiers in the order of both text forms and of parsing.
const struct
{
    quint32 bit;
    const char *prefix;
} Prefixes[] = {{CKeyComb::Ctrl, "Ctrl+"}, {CKeyComb::Meta, "Meta+"}, {CKeyComb::Alt, "Alt+"}, {CKeyComb::Shift, "Shift+"}};

const char *nameOf(quint32 keycode)
{
    for (const KeyName &row : KeyNames) {
        if (row.keycode == keycode)
            return row.name;
    }
    return nullptr;
}
} // namespace

CKeyComb::CKeyComb(quint32 modifiers, quint32 keycode)
    : m_modifiers(modifiers)
    , m_keycode(keycode)
{
}

CKeyComb::CKeyComb(const QString &text)
{
    parse(text, false);
}

CKeyComb CKeyComb::fromDisplayString(const QString &text)
{
    CKeyComb comb;
    comb.parse(text, true);
    return comb;
}

void CKeyComb::parse(const QString &text, bool display)
{
    QString rest = text;
    // Each prefix once, and only in its place of the order: "Shift+Ctrl+[L]"
    // leaves "Ctrl+[L]" as the key name, which is none.
    for (const auto &prefix : Prefixes) {
        const QLatin1String word(prefix.prefix);
        if (rest.startsWith(word)) {
            m_modifiers |= prefix.bit;
            rest.remove(0, word.size());
        }
    }
    for (const KeyName &row : KeyNames) {
        const QLatin1String name(row.name);
        if (rest == (display ? QLatin1String(row.name + 1, name.size() - 2) : name)) {
            m_keycode = row.keycode;
            return;
        }
    }
    if (rest.startsWith(QLatin1String("{{")) && rest.endsWith(QLatin1String("}}"))) {
        rest.remove(QLatin1String("{{"));
        rest.remove(QLatin1String("}}"));
        bool ok = false;
        const uint keycode = rest.toUInt(&ok, 10);
        m_keycode = ok ? keycode : 0;
    }
}

QString CKeyComb::toString(bool display) const
{
    if (isEmpty())
        return QString();
    QString text;
    for (const auto &prefix : Prefixes) {
        if (m_modifiers & prefix.bit)
            text += QLatin1String(prefix.prefix);
    }
    const char *name = nameOf(m_keycode);
    if (!name)
        return text + QStringLiteral("{{%1}}").arg(m_keycode);
    const QLatin1String key(name);
    // Every name is longer than two characters: its brackets go.
    return text + (display ? QString(key).mid(1, key.size() - 2) : QString(key));
}

bool CKeyComb::operator==(const CKeyComb &other) const
{
    return toString(true) == other.toString(true);
}

int CKeyComb::keyNameCount()
{
    return KeyNameCount;
}

quint32 CKeyComb::keyNameCode(int row)
{
    return row >= 0 && row < KeyNameCount ? KeyNames[row].keycode : 0;
}

QString CKeyComb::keyName(int row)
{
    return row >= 0 && row < KeyNameCount ? QString::fromLatin1(KeyNames[row].name) : QString();
}

QDebug operator<<(QDebug debug, const CKeyComb &comb)
{
    QDebugStateSaver saver(debug);
    debug.noquote() << comb.toString(true);
    return debug;
}
