#ifndef CCRASHDIALOG_H
#define CCRASHDIALOG_H

#include <QDialog>

namespace Ui {
class CCrashDialog;
}

// The crash supervisor's question after the application ended abnormally:
// Restart or Exit. Each button's signal goes out before the dialog closes.
class CCrashDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CCrashDialog(QWidget *parent = nullptr);
    ~CCrashDialog() override;

signals:
    void bang_restart();
    void bang_exit();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Ui::CCrashDialog *ui;
};

#endif // CCRASHDIALOG_H
