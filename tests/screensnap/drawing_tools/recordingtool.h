#ifndef RECORDINGTOOL_H
#define RECORDINGTOOL_H

// A drawing tool of the tests: it records the events and cancels it gets,
// and its item counts how many of its kind are alive, so a test sees
// whether an item was deleted.
#include "screensnap/drawing_tools/cabstractdrawingtool.h"

#include <QEvent>
#include <QGraphicsRectItem>

class CountedItem : public QGraphicsRectItem
{
public:
    CountedItem() { ++alive; }
    ~CountedItem() override { --alive; }
    static int alive;
};

class RecordingTool : public CAbstractDrawingTool
{
public:
    explicit RecordingTool(QObject *parent = nullptr)
        : CAbstractDrawingTool(parent)
        , mpItem(new CountedItem)
    {
    }
    ~RecordingTool() override { disposeItem(mpItem); }

    void handleEvent(QEvent *event) override { events << event->type(); }
    void setPen(const QPen &pen) override { mpItem->setPen(pen); }
    QPen pen() const override { return mpItem->pen(); }
    QGraphicsItem *item() const override { return mpItem; }
    void cancel() override { ++cancels; }
    void updateCursor() override {}

    QList<QEvent::Type> events;
    int cancels = 0;

private:
    CountedItem *mpItem;
};

#endif // RECORDINGTOOL_H
