#ifndef CCONFIRMEXITDIALOG_H
#define CCONFIRMEXITDIALOG_H

#include <QDialog>
#include <QScopedPointer>

namespace Ui {
class CConfirmExitDialog;
}

// "Exit Zirko Team?" before a menu exit. Whenever it is hidden (OK, Cancel,
// Escape or the close button) it stores General/confirmExit as the negation
// of "Do not ask me again", and its geometry under General/geometry.
class CConfirmExitDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CConfirmExitDialog(QWidget *parent = nullptr);
    ~CConfirmExitDialog() override;

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void readSettings();
    void writeSettings();

    QScopedPointer<Ui::CConfirmExitDialog> ui;
};

#endif // CCONFIRMEXITDIALOG_H
