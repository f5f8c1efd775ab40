#ifndef XMPPNAMES_H
#define XMPPNAMES_H

#include <QString>
#include <cstddef>

// The shared table of tag names, patterns and namespaces of the chat client.
// Entries without a reader stay in the table so that indices never move.
extern const char *const XmppNames[27];

enum XmppName {
    XmppStreamHeaderPattern = 0,
    XmppStreamOpen = 1,
    XmppStreamClose = 2,
    XmppFeatures = 3,
    XmppStartTls = 6,
    XmppVersion = 13,
    XmppId = 14,
    XmppNsRoster = 19,
    XmppNsAuth = 20,
    XmppNsDiscoInfo = 21,
    XmppNsCarbons = 22,
    XmppNsChatStates = 23,
    XmppNsPing = 24,
    XmppNsTls = 25
};

inline QString xmppName(XmppName name)
{
    return QString::fromLatin1(XmppNames[name]);
}

namespace Xmpp {
// The debug name of an enumerator, "Unknown" outside the table.
template <std::size_t N>
QString nameOf(const char *const (&names)[N], int value)
{
    return value >= 0 && std::size_t(value) < N ? QString::fromLatin1(names[value]) : QStringLiteral("Unknown");
}

// The index of word in a table of wire words (case-sensitive), or fallback.
template <std::size_t N>
int indexOf(const char *const (&words)[N], const QString &word, int fallback)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (words[i] && word == QLatin1String(words[i]))
            return int(i);
    }
    return fallback;
}
} // namespace Xmpp

#endif // XMPPNAMES_H
