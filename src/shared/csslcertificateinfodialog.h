#ifndef CSSLCERTIFICATEINFODIALOG_H
#define CSSLCERTIFICATEINFODIALOG_H

#include <QDialog>
#include <QList>
#include <QScopedPointer>
#include <QSslCertificate>

namespace Ui {
class CSslCertificateInfoDialog;
}

// Shows a server's certificate chain (server certificate first, then each
// issuer) and, for the selected one, its subject, issuer and PEM text.
class CSslCertificateInfoDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CSslCertificateInfoDialog(QWidget *parent = nullptr);
    ~CSslCertificateInfoDialog() override;

public slots:
    void setCertificates(const QList<QSslCertificate> &chain);
    void updateCertificateInfo(int row);

private:
    QScopedPointer<Ui::CSslCertificateInfoDialog> ui;
    QList<QSslCertificate> m_chain;
};

#endif // CSSLCERTIFICATEINFODIALOG_H
