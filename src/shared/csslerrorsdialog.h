#ifndef CSSLERRORSDIALOG_H
#define CSSLERRORSDIALOG_H

#include "network/csslerror.h"

#include <QDialog>
#include <QPointer>
#include <QScopedPointer>

namespace Ui {
class CSslErrorsDialog;
}
class CSslErrorModel;
class CSslCertificateInfoDialog;

// The TLS errors of one connection, with a button that opens the server's
// certificate chain. Non-modal; made by the security warning's "Details".
class CSslErrorsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CSslErrorsDialog(QWidget *parent = nullptr);
    ~CSslErrorsDialog() override;

public slots:
    void setError(const CSslError &error);
    void showCertificateChain();

private:
    QScopedPointer<Ui::CSslErrorsDialog> ui;
    CSslErrorModel *m_model;
    CSslError m_error;
    QPointer<CSslCertificateInfoDialog> m_chainDialog;
};

#endif // CSSLERRORSDIALOG_H
