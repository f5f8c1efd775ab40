#ifndef CQLABELDOTPAINTER_H
#define CQLABELDOTPAINTER_H

#include <QObject>

class QLabel;

// Kept for the widget library; it animates nothing yet and keeps no label.
class CQlabelDotPainter : public QObject
{
    Q_OBJECT
public:
    explicit CQlabelDotPainter(QObject *parent = nullptr);

public slots:
    // label must not be null.
    void setLabel(QLabel *label);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QLabel *mpLabel = nullptr;
    int mTimerId = -1;
};

#endif // CQLABELDOTPAINTER_H
