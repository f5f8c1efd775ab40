#ifndef JIDHISTORYPATH_H
#define JIDHISTORYPATH_H

#include <QString>

// Whether a chat address may name a partner folder of the history: a bare
// "node@domain" without separators, NUL or control characters, valid
// Unicode, at most 255 bytes in UTF-8. The address comes from the roster
// and the server, so anything else could reach outside the history folder.
bool isHistoryJid(const QString &jid);

// The history folder of one chat partner: the user's chat history folder,
// the directory separator and the bare jid. Empty, with a warning, when the
// jid is no usable folder name or the history folder is unknown.
QString jidHistoryPath(const QString &jid);

#endif // JIDHISTORYPATH_H
