#ifndef TRACE_H
#define TRACE_H

#include <QDebug>
#include <QString>

// Trace lines start with the calling function's name, derived from the
// compiler's signature: the argument list, leading specifiers (static,
// virtual, ...) and then the first blank-free word (the return type) are
// removed, so "void CFoo::bar(int)" and "static void CFoo::baz()" become
// "CFoo::bar" and "CFoo::baz".
//
//     qDebug() << Z_FUNC << ": at [1]" << "size =" << size;
namespace Trace {
QString functionName(const char *signature);

struct Name
{
    QString text;
};

inline QDebug operator<<(QDebug debug, const Name &name)
{
    debug.noquote() << name.text;
    debug.quote();
    return debug;
}
} // namespace Trace

#define Z_FUNC (Trace::Name{Trace::functionName(Q_FUNC_INFO)})

#endif // TRACE_H
