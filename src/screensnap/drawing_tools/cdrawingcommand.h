#ifndef CDRAWINGCOMMAND_H
#define CDRAWINGCOMMAND_H

#include <QPointer>
#include <QUndoCommand>

class CAbstractDrawingTool;

// The undo command of one finished shape: undo and redo go to its tool,
// which takes its item out of the scene and puts it back. The command does
// not own the tool (tools are children of the view); once the tool is gone
// the command only logs.
class CDrawingCommand : public QUndoCommand
{
public:
    explicit CDrawingCommand(CAbstractDrawingTool *tool, QUndoCommand *parent = nullptr);
    ~CDrawingCommand() override;

    void undo() override;
    void redo() override;

    CAbstractDrawingTool *tool() const { return mpTool.data(); }

private:
    QPointer<CAbstractDrawingTool> mpTool;
};

#endif // CDRAWINGCOMMAND_H
