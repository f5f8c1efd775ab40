#include "clayoutpolicy.h"

#include <QDataStream>
#include <QStringList>

CLayoutPolicy::CLayoutPolicy(Corner corner, Directions directions)
    : mCorner(corner)
    , mDirections(directions)
{
    registerMetaType();
}

void CLayoutPolicy::registerMetaType()
{
    if (QMetaType::type("CLayoutPolicy") == QMetaType::UnknownType)
        qRegisterMetaTypeStreamOperators<CLayoutPolicy>("CLayoutPolicy");
}

QDataStream &operator<<(QDataStream &stream, const CLayoutPolicy &policy)
{
    return stream << qint32(policy.corner()) << qint32(policy.directions());
}

QDataStream &operator>>(QDataStream &stream, CLayoutPolicy &policy)
{
    qint32 corner = 0;
    qint32 directions = 0;
    stream >> corner >> directions;
    policy.mCorner = CLayoutPolicy::Corner(corner);
    policy.mDirections = CLayoutPolicy::Directions(directions);
    return stream;
}

QDebug operator<<(QDebug debug, const CLayoutPolicy &policy)
{
    static const char *const corners[] = {"CLayoutPolicy::TopLeft", "CLayoutPolicy::BottomLeft",
                                          "CLayoutPolicy::TopRight", "CLayoutPolicy::BottomRight"};
    const int corner = policy.corner();
    QStringList flags;
    const QPair<CLayoutPolicy::Direction, const char *> names[] = {
        {CLayoutPolicy::Down, "CLayoutPolicy::Down"},
        {CLayoutPolicy::Left, "CLayoutPolicy::Left"},
        {CLayoutPolicy::Right, "CLayoutPolicy::Right"},
        {CLayoutPolicy::Up, "CLayoutPolicy::Up"}};
    for (const auto &name : names) {
        if (policy.directions() & name.first)
            flags << QLatin1String(name.second);
    }
    QDebugStateSaver saver(debug);
    debug.nospace().noquote() << "CLayoutPolicy ( " << (corner >= 0 && corner <= 3 ? corners[corner] : "unknown")
                              << " " << flags.join(QStringLiteral(" | ")) << " )";
    return debug;
}
