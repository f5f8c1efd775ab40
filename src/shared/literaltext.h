#ifndef LITERALTEXT_H
#define LITERALTEXT_H

#include <QString>

// Text from users or servers (a member's name, a chat resource) for places
// where the toolkit reads marks of its own, so that it is shown as it is.
// For the text of a button, tab or menu entry see escapeMnemonics()
// (core/texthelpers.h).

// For a window title: "[*]" would mark unsaved changes.
QString literalTitle(const QString &text);

#endif // LITERALTEXT_H
