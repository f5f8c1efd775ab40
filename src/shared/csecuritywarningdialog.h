#ifndef CSECURITYWARNINGDIALOG_H
#define CSECURITYWARNINGDIALOG_H

#include "network/csslerror.h"

#include <QDialog>
#include <QPointer>
#include <QScopedPointer>
#include <QTimer>

namespace Ui {
class CSecurityWarningDialog;
}
class CSslErrorsDialog;

// Asks whether to go on with a server whose certificate did not verify.
// Accepted through "Proceed anyway"; rejected through the cancel button, the
// window's close button, Escape, or by itself when nobody answers in time.
// Its check box switches all security warnings off in the settings at once.
class CSecurityWarningDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CSecurityWarningDialog(QWidget *parent = nullptr);
    ~CSecurityWarningDialog() override;

    // How long a dialog made from now on waits for an answer (ms).
    static int autoRejectInterval();
    static void setAutoRejectInterval(int msec);

public slots:
    void setError(const CSslError &error);
    void showDetails();
    void handleDoNotShowAgainCheckState(int state);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QScopedPointer<Ui::CSecurityWarningDialog> ui;
    QPointer<CSslErrorsDialog> m_detailsDialog;
    CSslError m_error;
    QTimer m_autoRejectTimer;
};

#endif // CSECURITYWARNINGDIALOG_H
