#ifndef MESSAGETYPE_H
#define MESSAGETYPE_H

#include <QMetaType>

// The direction of a chat message handed to the history writer; stored in
// the record as '<' (incoming) or '>' (anything else).
enum class MessageType : int {
    Incoming = 0,
    Outgoing = 1
};

Q_DECLARE_METATYPE(MessageType)

#endif // MESSAGETYPE_H
