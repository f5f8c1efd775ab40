#ifndef CTOOLBARCOLORWIDGET_H
#define CTOOLBARCOLORWIDGET_H

#include <QColor>
#include <QScopedPointer>
#include <QWidget>

class QAction;
class QMenu;

namespace Ui {
class CToolBarColorWidget;
}

// The drawing window's colour picker: a swatch of the current colour, the
// "Color" menu of sixteen colours (with their Alt+Shift shortcuts), a custom
// colour and the Highlighter toggle. The window adds menu() to its Edit menu
// so the shortcuts work there.
//
// Settings, group "CToolBarColorWidget": "currentColor" and
// "highlighterState". A stored colour that is not a colour is ignored with a
// warning and left in the file until the user picks another colour.
class CToolBarColorWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CToolBarColorWidget(QWidget *parent = nullptr);
    ~CToolBarColorWidget() override;

    QMenu *menu() const { return mpMenu; }
    QColor color() const { return mColor; }
    bool isHighlighterOn() const;
    QAction *highlighterAction() const { return mpHighlighter; }

signals:
    void colorChanged(const QColor &color);
    void highlighterStateChanged(bool on);

public slots:
    // Emits nothing.
    void setColor(const QColor &color);
    void setHighligterOn(bool on);
    void selectColor();
    void setHighlighterEnabled(bool enabled);
    void setDisabled(bool disabled);
    void writeSettings();
    void readSettings();
    void handleColorScelection();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void paintSwatch(const QColor &color);
    void pick(const QColor &color);

    QScopedPointer<Ui::CToolBarColorWidget> ui;
    QColor mColor;
    QAction *mpHighlighter = nullptr;
    QMenu *mpMenu = nullptr;
    // The stored colour was refused; it stays in the file until a new pick.
    bool mKeepStoredColor = false;
};

#endif // CTOOLBARCOLORWIDGET_H
