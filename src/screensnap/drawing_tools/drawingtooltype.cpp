#include "drawingtooltype.h"

namespace Zirko {

QDebug operator<<(QDebug debug, DrawingToolType type)
{
    static const char *const names[] = {
        "Zirko::Pen", "Zirko::Line", "Zirko::LineWidthStartingArrow", "Zirko::LineWidthEndingArrow",
        "Zirko::LineWidthDoubleArrows", "Zirko::Rectangular", "Zirko::SolidRectangular", "Zirko::Ellipse",
        "Zirko::SolidEllipse", "Zirko::Text", "Zirko::Pixelize", "Zirko::Crop", "Zirko::Callout",
        "Zirko::UnknownTool"};
    const int value = int(type);
    if (value >= 0 && value <= int(UnknownTool))
        debug << names[value];
    return debug;
}

QDebug operator<<(QDebug debug, LineMode mode)
{
    const char *name = "Zirko::Simple";
    switch (mode) {
    case StartingArrow:
        name = "Zirko::StartingArrow";
        break;
    case EndingArrow:
        name = "Zirko::EndingArrow";
        break;
    case DoubleArrow:
        name = "Zirko::DoubleArrow";
        break;
    default:
        break;
    }
    debug << name;
    return debug;
}

} // namespace Zirko
