#ifndef DRAWINGTOOLFACTORY_H
#define DRAWINGTOOLFACTORY_H

#include "drawingtooltype.h"

class CAbstractDrawingTool;
class CDrawingCommand;
class CGraphicsView;

// The process-wide maker of drawing tools by kind and of their undo
// commands. It remembers the kind it made last, across every view of the
// process: the view makes the next tool of that kind after a finished shape,
// and stores it as the tool to select when an editor opens.
class DrawingToolFactory
{
public:
    static DrawingToolFactory *instance();

    // A new tool of the kind with the view as its parent and the kind's
    // features switched on; null for a kind without a tool.
    CAbstractDrawingTool *createTool(Zirko::DrawingToolType type, CGraphicsView *view);
    // An undo command for the tool; the caller's undo stack owns it.
    CDrawingCommand *createCommand(CAbstractDrawingTool *tool);
    Zirko::DrawingToolType lastToolType() const { return mLastToolType; }

private:
    DrawingToolFactory() = default;
    Q_DISABLE_COPY(DrawingToolFactory)

    Zirko::DrawingToolType mLastToolType = Zirko::UnknownTool;
};

#endif // DRAWINGTOOLFACTORY_H
