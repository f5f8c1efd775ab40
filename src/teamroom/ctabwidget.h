#ifndef CTABWIDGET_H
#define CTABWIDGET_H

#include <QList>
#include <QPointer>
#include <QTabWidget>

class QMenu;

// A tab widget whose tabs each may have a context menu of their own (a
// right press on the tab runs it), and that says beforeClose() when it is
// closed; it deletes itself then.
class CTabWidget : public QTabWidget
{
    Q_OBJECT
public:
    explicit CTabWidget(QWidget *parent = nullptr);

    QMenu *tabContextMenu(int index) const;
    bool eventFilter(QObject *object, QEvent *event) override;

signals:
    void beforeClose();

public slots:
    void setTabContextMenu(int index, QMenu *menu);

protected:
    void closeEvent(QCloseEvent *event) override;
    void tabInserted(int index) override;
    void tabRemoved(int index) override;

private:
    // One entry per tab, in tab order; null without a menu.
    QList<QPointer<QMenu>> mMenus;
};

#endif // CTABWIDGET_H
