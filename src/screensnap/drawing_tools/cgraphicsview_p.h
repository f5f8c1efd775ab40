#ifndef CGRAPHICSVIEW_P_H
#define CGRAPHICSVIEW_P_H

#include "cgraphicsview.h"

#include <QColor>
#include <QList>
#include <QUndoStack>

class CGraphicsViewPrivate
{
    Q_DECLARE_PUBLIC(CGraphicsView)
public:
    explicit CGraphicsViewPrivate(CGraphicsView *q);

    void init();
    void createActions();
    // A tool of the kind, given the scene, the cursor, the connections and
    // the settings; null when the factory makes none.
    CAbstractDrawingTool *createTool(Zirko::DrawingToolType type);
    void applySettings(CAbstractDrawingTool *tool);
    void applySettingsToCurrentTool();
    // Deletes every tool of the view, applied or not.
    void deleteTools();
    // A fresh tool of the kind made last becomes current.
    void startFreshTool();
    // The scene's source rectangle drawn over an image of its size; fresh
    // asks for memory of its own (see freshImage()).
    QImage render(const QRectF &source, bool fresh) const;

    void _q_handleToolSelection();
    void _q_handleEndOfEditing();
    void _q_handleDrawingToolCursorChanged(const QCursor &cursor);

    CGraphicsView *q_ptr;
    CGraphicsScene *scene = nullptr;
    QColor mCurrentColor = Qt::red;
    int mPenWidth = 3;
    QUndoStack mUndoStack;
    bool mHighlighterOn = false;
    bool mSolidOn = false;
    QList<QAction *> mToolActions;
    int mLineMode = Zirko::Simple;
    // A stored value that was refused stays in the file until the user
    // picks a tool (line mode) in this view.
    bool mKeepStoredTool = false;
    bool mKeepStoredLineMode = false;
};

#endif // CGRAPHICSVIEW_P_H
