#include "csnapshotpreviewgraphicsview.h"

#include <QFont>
#include <QPainter>

CSnapshotPreviewGraphicsView::CSnapshotPreviewGraphicsView(QWidget *parent)
    : QGraphicsView(parent)
    , mForegroundText(tr("Preview"))
{
}

void CSnapshotPreviewGraphicsView::setForegroundText(const QString &text)
{
    mForegroundText = text;
}

void CSnapshotPreviewGraphicsView::drawForeground(QPainter *painter, const QRectF &rect)
{
    painter->save();
    QFont font;
    font.setPointSize(120);
    painter->setFont(font);
    QColor colour(Qt::yellow);
    colour.setAlpha(150);
    painter->setPen(colour);
    painter->drawText(rect, Qt::AlignCenter, mForegroundText);
    painter->restore();
}
