#include "drawingtoolfactory.h"

#include "ccalloutdrawingtool.h"
#include "ccropdrawingtool.h"
#include "cdrawingcommand.h"
#include "cellipsedrawingtool.h"
#include "cgraphicsview.h"
#include "clinedrawingtool.h"
#include "core/trace.h"
#include "cpendrawingtool.h"
#include "cpixelizedrawingtool.h"
#include "crectangulardrawingtool.h"
#include "ctextdrawingtool.h"

DrawingToolFactory *DrawingToolFactory::instance()
{
    static DrawingToolFactory factory;
    return &factory;
}

CAbstractDrawingTool *DrawingToolFactory::createTool(Zirko::DrawingToolType type, CGraphicsView *view)
{
    CAbstractDrawingTool *tool = nullptr;
    QList<CAbstractDrawingTool::Feature> switchedOn;
    switch (type) {
    case Zirko::Pen:
        tool = new CPenDrawingTool(view);
        break;
    case Zirko::Line:
        tool = new CLineDrawingTool(view);
        break;
    case Zirko::LineWidthStartingArrow:
        tool = new CLineDrawingTool(view);
        switchedOn << CAbstractDrawingTool::StartingArrow;
        break;
    case Zirko::LineWidthEndingArrow:
        tool = new CLineDrawingTool(view);
        switchedOn << CAbstractDrawingTool::EndingArrow;
        break;
    case Zirko::LineWidthDoubleArrows:
        tool = new CLineDrawingTool(view);
        switchedOn << CAbstractDrawingTool::StartingArrow << CAbstractDrawingTool::EndingArrow;
        break;
    case Zirko::Rectangular:
        tool = new CRectangularDrawingTool(view);
        break;
    case Zirko::SolidRectangular:
        tool = new CRectangularDrawingTool(view);
        switchedOn << CAbstractDrawingTool::Solid;
        break;
    case Zirko::Ellipse:
        tool = new CEllipseDrawingTool(view);
        break;
    case Zirko::SolidEllipse:
        tool = new CEllipseDrawingTool(view);
        switchedOn << CAbstractDrawingTool::Solid;
        break;
    case Zirko::Text:
        tool = new CTextDrawingTool(view);
        break;
    case Zirko::Pixelize:
        tool = new CPixelizeDrawingTool(view);
        break;
    case Zirko::Crop:
        tool = new CCropDrawingTool(view);
        break;
    case Zirko::Callout:
        tool = new CCalloutDrawingTool(view);
        break;
    default:
        qDebug() << Z_FUNC << ": no tool of kind" << type;
        break;
    }
    for (CAbstractDrawingTool::Feature feature : qAsConst(switchedOn))
        tool->setFeature(feature, true);
    mLastToolType = tool ? type : Zirko::UnknownTool;
    return tool;
}

CDrawingCommand *DrawingToolFactory::createCommand(CAbstractDrawingTool *tool)
{
    return new CDrawingCommand(tool);
}
