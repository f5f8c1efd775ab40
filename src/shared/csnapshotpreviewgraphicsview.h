#ifndef CSNAPSHOTPREVIEWGRAPHICSVIEW_H
#define CSNAPSHOTPREVIEWGRAPHICSVIEW_H

#include <QGraphicsView>
#include <QString>

// The preview's view: paints a large translucent yellow caption ("Preview"
// unless told otherwise) centred over whatever area it repaints.
class CSnapshotPreviewGraphicsView : public QGraphicsView
{
    Q_OBJECT
public:
    explicit CSnapshotPreviewGraphicsView(QWidget *parent = nullptr);

    QString foregroundText() const { return mForegroundText; }

public slots:
    void setForegroundText(const QString &text);

protected:
    void drawForeground(QPainter *painter, const QRectF &rect) override;

private:
    QString mForegroundText;
};

#endif // CSNAPSHOTPREVIEWGRAPHICSVIEW_H
