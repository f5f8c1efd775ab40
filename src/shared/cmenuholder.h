#ifndef CMENUHOLDER_H
#define CMENUHOLDER_H

#include <QMetaObject>
#include <QObject>
#include <QPointer>

class QMenu;

// Keeps a clone of a source menu in step with it: same texts and checkable,
// checked and enabled states; choosing a clone entry triggers the source's
// action. The clone is refreshed before each showing and every two seconds
// (whole copy when the number of actions changed, enabled state otherwise).
// The clone belongs to the source's parent widget and outlives the holder.
class CMenuHolder : public QObject
{
    Q_OBJECT
public:
    explicit CMenuHolder(QMenu *source);
    ~CMenuHolder() override;

    void setMenu(QMenu *menu);
    void resetMenu();
    QMenu *menu() const;
    QMenu *sourceMenu() const;
    // Whether the two-second refresh runs.
    bool isRefreshing() const { return mTimerId != -1; }

    static void copyMenu(QMenu *from, QMenu *to);
    static void copyEnabled(QMenu *from, QMenu *to);

    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void handleMenuShow();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void initTimer();
    void freeTimer();
    void freeMenu();

    QPointer<QMenu> mpMenu;
    QPointer<QMenu> mpSourceMenu;
    int mTimerId = -1;
    QMetaObject::Connection mShowConnection;
};

#endif // CMENUHOLDER_H
