#ifndef CTOOLBARLINEWIDTHWIDGET_H
#define CTOOLBARLINEWIDTHWIDGET_H

#include <QScopedPointer>
#include <QWidget>

class QAction;
class QActionGroup;
class QMenu;

namespace Ui {
class CToolBarLineWidthWidget;
}

// The drawing window's pen-width picker: a preview line of the current
// width, the "Pen width" menu of 0 to 10 px (number-key shortcuts) and a
// custom width of 0 to 99 px. The window adds menu() to its Edit menu.
//
// Settings, group "CToolBarLineWidthWidget": "lineWidth" (default 5). A
// stored value that is not a number is ignored with a warning and left in
// the file until the user picks another width.
class CToolBarLineWidthWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CToolBarLineWidthWidget(QWidget *parent = nullptr);
    ~CToolBarLineWidthWidget() override;

    QMenu *menu() const { return mpMenu; }
    int lineWidth() const { return mLineWidth; }

signals:
    void lineWidthChanged(int width);

public slots:
    // Emits lineWidthChanged() also for the current width.
    void setLineWidth(int width);
    void getLineWidth();
    void handleActionTriggered(QAction *entry);
    void writeSettings();
    void readSettings();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void paintPreview();

    QScopedPointer<Ui::CToolBarLineWidthWidget> ui;
    int mLineWidth = 5;
    QMenu *mpMenu = nullptr;
    QActionGroup *mpGroup = nullptr;
    // The stored width was refused; it stays in the file until a new pick.
    bool mKeepStoredWidth = false;
};

#endif // CTOOLBARLINEWIDTHWIDGET_H
