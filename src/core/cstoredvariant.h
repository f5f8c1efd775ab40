#ifndef CSTOREDVARIANT_H
#define CSTOREDVARIANT_H

#include <QVariant>

class QDataStream;

// Reads a variant that the program stored in a data stream (a settings
// value, a cached request's parameter) without trusting the stream: the
// type is checked before its value is loaded, and only types whose reading
// is bounded by the bytes present are loaded. Containers, whose counts the
// toolkit's readers trust, are refused, and so is any allocation failure.
// A refused value leaves the stream's status at ReadCorruptData.
class CStoredVariant
{
public:
    enum Kind {
        Scalars = 0x1,     // numbers, text, bytes, dates, colours, fonts, geometry
        Pictures = 0x2,    // images and pixmaps, of a bounded size
        OwnTypes = 0x4,    // the program's registered types, by name
    };
    Q_DECLARE_FLAGS(Kinds, Kind)

    // The most pixels a stored picture may have.
    static const qint64 MaxPixels = 64 * 1024 * 1024;
    // The longest name of an own type that is looked up.
    static const int MaxTypeName = 256;

    static bool read(QDataStream &in, QVariant *value, Kinds kinds, QString *why = nullptr);

    // Whether a type's reading is allowed for the kinds.
    static bool isAllowed(int type, Kinds kinds);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(CStoredVariant::Kinds)

#endif // CSTOREDVARIANT_H
