#ifndef CSOLIDSHAPEITEM_H
#define CSOLIDSHAPEITEM_H

#include "drawingfunctions.h"

#include <QGraphicsItem>

// A rectangle or ellipse item that can be solid: with solid off it paints as
// the toolkit's item does (outline with the pen, the brush the tools leave
// empty); with solid on, its shape (the figure together with its outline's
// stroke) is filled in the pen's colour, alpha included, with no outline on
// top.
template<class Base>
class CSolidShapeItem : public Base
{
public:
    explicit CSolidShapeItem(QGraphicsItem *parent = nullptr)
        : Base(parent)
    {
    }

    void setSolid(bool on)
    {
        if (mSolid == on)
            return;
        mSolid = on;
        this->update();
    }
    bool isSolid() const { return mSolid; }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override
    {
        if (mSolid)
            fillSolidShape(painter, this->shape(), this->pen().color());
        else
            Base::paint(painter, option, widget);
    }

private:
    bool mSolid = false;
};

#endif // CSOLIDSHAPEITEM_H
