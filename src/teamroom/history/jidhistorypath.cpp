#include "jidhistorypath.h"

#include <QDebug>
#include <QDir>

#include "core/czirko.h"

namespace {

const int MaxNameBytes = 255; // NAME_MAX of the file systems we run on

bool isForbidden(QChar c)
{
    const ushort u = c.unicode();
    return u < 0x20 || (u >= 0x7f && u <= 0x9f) || c.isSpace() || u == '/' || u == '\\';
}

bool isValidNode(const QString &node)
{
    // The characters a jid's localpart may not hold.
    static const QString reserved = QStringLiteral("\"&'/:<>@");
    for (const QChar c : node) {
        if (isForbidden(c) || reserved.contains(c))
            return false;
    }
    return !node.isEmpty();
}

bool isValidDomain(const QString &domain)
{
    for (const QChar c : domain) {
        if (isForbidden(c))
            return false;
        if (c.unicode() < 0x80 && !c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('.'))
            return false;
    }
    return !domain.isEmpty();
}

} // namespace

bool isHistoryJid(const QString &jid)
{
    if (jid.isEmpty() || jid == QLatin1String(".") || jid == QLatin1String("..") || !jid.isValidUtf16())
        return false;
    if (jid.toUtf8().size() > MaxNameBytes)
        return false;
    const int at = jid.indexOf(QLatin1Char('@'));
    if (at < 0)
        return false;
    return isValidNode(jid.left(at)) && isValidDomain(jid.mid(at + 1));
}

QString jidHistoryPath(const QString &jid)
{
    if (!isHistoryJid(jid)) {
        qWarning() << "jidHistoryPath: refused jid" << jid << "- not a bare jid usable as a folder name";
        return QString();
    }
    const QString root = CZirko::location(CZirko::ChatHistoryLocation);
    if (root.isEmpty())
        return QString(); // a user id that is no folder name; CZirko said so
    return root + QDir::separator() + jid;
}
