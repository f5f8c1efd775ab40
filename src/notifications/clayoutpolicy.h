#ifndef CLAYOUTPOLICY_H
#define CLAYOUTPOLICY_H

#include <QDebug>
#include <QFlags>
#include <QMetaType>

class QDataStream;

// Where a balloon rests: a corner of the screen, and edges that override
// one coordinate each (applied Down, Up, Right, Left; the last set wins).
// Streamed as the corner and the flags, two 32-bit integers.
class CLayoutPolicy
{
public:
    enum Corner : int { TopLeft = 0, BottomLeft = 1, TopRight = 2, BottomRight = 3 };
    enum Direction : int { Down = 1, Up = 2, Left = 4, Right = 8 };
    Q_DECLARE_FLAGS(Directions, Direction)

    CLayoutPolicy() = default;
    CLayoutPolicy(Corner corner, Directions directions);

    Corner corner() const { return mCorner; }
    Directions directions() const { return mDirections; }

    bool operator==(const CLayoutPolicy &other) const
    {
        return mCorner == other.mCorner && mDirections == other.mDirections;
    }
    bool operator!=(const CLayoutPolicy &other) const { return !(*this == other); }

    // The meta type "CLayoutPolicy" with its stream operators, once.
    static void registerMetaType();

private:
    Corner mCorner = TopLeft;
    Directions mDirections = Left;

    friend QDataStream &operator>>(QDataStream &stream, CLayoutPolicy &policy);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(CLayoutPolicy::Directions)

QDataStream &operator<<(QDataStream &stream, const CLayoutPolicy &policy);
QDataStream &operator>>(QDataStream &stream, CLayoutPolicy &policy);
// "CLayoutPolicy ( CLayoutPolicy::BottomRight CLayoutPolicy::Down )"
QDebug operator<<(QDebug debug, const CLayoutPolicy &policy);

Q_DECLARE_METATYPE(CLayoutPolicy)

#endif // CLAYOUTPOLICY_H
