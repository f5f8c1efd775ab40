#ifndef CEXITPROGRESSDIALOG_H
#define CEXITPROGRESSDIALOG_H

#include <QDialog>
#include <QScopedPointer>

namespace Ui {
class CExitProgressDialog;
}

// "Please wait" while the client closes after the server ended tracking:
// five one-second steps from each showing, then finished(). Closing the
// window first stops the count; hiding it (Escape) does not.
class CExitProgressDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CExitProgressDialog(QWidget *parent = nullptr);
    ~CExitProgressDialog() override;

    // One step's length; tests shorten it, 0 restores 1000 ms.
    static void setStepInterval(int msec);
    static int stepInterval();

signals:
    // Not QDialog::finished(int): the count is over.
    void finished();

protected:
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void freeTimer();

    QScopedPointer<Ui::CExitProgressDialog> ui;
    int mTimerId = -1;
};

#endif // CEXITPROGRESSDIALOG_H
