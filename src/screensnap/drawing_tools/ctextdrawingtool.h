#ifndef CTEXTDRAWINGTOOL_H
#define CTEXTDRAWINGTOOL_H

#include "cabstractdrawingtool.h"

class CGraphicsTextItem;

// Places one block of text: a left click asks for it in the modal text
// dialog (settings name "TextSettings") and puts it with its top-left
// corner at the clicked point. OK with an empty text cancels the shape;
// Cancel leaves the tool waiting for the next click. Colour only: no pen
// width, no highlighter.
class CTextDrawingTool : public CAbstractDrawingTool
{
    Q_OBJECT
public:
    explicit CTextDrawingTool(QObject *parent = nullptr);
    ~CTextDrawingTool() override;

    void handleEvent(QEvent *event) override;
    // The pen's colour becomes the text colour.
    void setPen(const QPen &pen) override;
    QPen pen() const override;
    QGraphicsItem *item() const override;
    void updateCursor() override;

    CGraphicsTextItem *textItem() const { return mpItem; }

private:
    CGraphicsTextItem *mpItem;
};

#endif // CTEXTDRAWINGTOOL_H
