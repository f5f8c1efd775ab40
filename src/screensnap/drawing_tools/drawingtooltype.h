#ifndef DRAWINGTOOLTYPE_H
#define DRAWINGTOOLTYPE_H

#include <QDebug>
#include <QMetaType>

namespace Zirko {

// The kinds of drawing tool: the view's tool actions carry them as data and
// the settings store them; UnknownTool stands for none.
enum DrawingToolType {
    Pen = 0,
    Line = 1,
    LineWidthStartingArrow = 2,
    LineWidthEndingArrow = 3,
    LineWidthDoubleArrows = 4,
    Rectangular = 5,
    SolidRectangular = 6,
    Ellipse = 7,
    SolidEllipse = 8,
    Text = 9,
    Pixelize = 10,
    Crop = 11,
    Callout = 12,
    UnknownTool = 13
};

// The line mode chosen in the editor: kept and stored, read by no tool.
enum LineMode {
    Simple = 0,
    StartingArrow = 1,
    EndingArrow = 2,
    DoubleArrow = 3
};

// "Zirko::Pen" ... "Zirko::UnknownTool"; any other value prints nothing.
QDebug operator<<(QDebug debug, DrawingToolType type);
// "Zirko::StartingArrow" ... "Zirko::DoubleArrow"; anything else prints
// as "Zirko::Simple".
QDebug operator<<(QDebug debug, LineMode mode);

} // namespace Zirko

Q_DECLARE_METATYPE(Zirko::DrawingToolType)

#endif // DRAWINGTOOLTYPE_H
