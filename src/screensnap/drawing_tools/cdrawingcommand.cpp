#include "cdrawingcommand.h"

#include "cabstractdrawingtool.h"

#include <QDebug>

CDrawingCommand::CDrawingCommand(CAbstractDrawingTool *tool, QUndoCommand *parent)
    : QUndoCommand(parent)
    , mpTool(tool)
{
}

CDrawingCommand::~CDrawingCommand() = default;

void CDrawingCommand::undo()
{
    if (!mpTool) {
        qDebug() << "CDrawingCommand: drawing tool is null";
        return;
    }
    mpTool->undo();
}

void CDrawingCommand::redo()
{
    if (!mpTool) {
        qDebug() << "CDrawingCommand: drawing tool is null";
        return;
    }
    mpTool->redo();
}
