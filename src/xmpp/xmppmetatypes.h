#ifndef XMPPMETATYPES_H
#define XMPPMETATYPES_H

#include <QMetaType>

namespace Xmpp {
// Registers every type that crosses to the chat thread (the chat values, the
// network error, the certificate problem, the socket state) under its name,
// so that queued calls by name work before the first object of a type
// exists. Called at start-up and by the chat client's holder.
void registerMetaTypes();

// Registers T once per process; constructors call it as well.
template <typename T>
void registerType(const char *name)
{
    static const int id = qRegisterMetaType<T>(name);
    Q_UNUSED(id);
}
} // namespace Xmpp

#endif // XMPPMETATYPES_H
