#include "csslcertificateinfodialog.h"
#include "ui_csslcertificateinfodialog.h"

#include "core/trace.h"

namespace {
// Certificate fields come from the peer: they go into the HTML pane escaped.
QString field(const QStringList &values)
{
    return values.join(QStringLiteral(", ")).toHtmlEscaped();
}
} // namespace

CSslCertificateInfoDialog::CSslCertificateInfoDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::CSslCertificateInfoDialog)
{
    ui->setupUi(this);
    connect(ui->certPathsWidget, &QListWidget::currentRowChanged,
            this, &CSslCertificateInfoDialog::updateCertificateInfo);
}

CSslCertificateInfoDialog::~CSslCertificateInfoDialog() = default;

void CSslCertificateInfoDialog::setCertificates(const QList<QSslCertificate> &chain)
{
    ui->certPathsWidget->clear();
    m_chain = chain;
    for (int i = 0; i < m_chain.size(); ++i) {
        const QSslCertificate &cert = m_chain.at(i);
        ui->certPathsWidget->addItem(tr("%1%2 (%3)")
            .arg(i == 0 ? QString() : tr("Issued by: "),
                 cert.subjectInfo(QSslCertificate::Organization).join(QStringLiteral(", ")),
                 cert.subjectInfo(QSslCertificate::CommonName).join(QStringLiteral(", "))));
    }
}

void CSslCertificateInfoDialog::updateCertificateInfo(int row)
{
    ui->certInfo->clear();
    if (row < 0 || row >= m_chain.size()) {
        qDebug().nospace() << "CSslCertificateInfoDialog: row (" << row << ") out of range";
        return;
    }
    const QSslCertificate &cert = m_chain.at(row);
    const QStringList lines = {
        tr("Organization %1").arg(field(cert.subjectInfo(QSslCertificate::Organization))),
        tr("Subunit: %1").arg(field(cert.subjectInfo(QSslCertificate::OrganizationalUnitName))),
        tr("Country: %1").arg(field(cert.subjectInfo(QSslCertificate::CountryName))),
        tr("Locality: %1").arg(field(cert.subjectInfo(QSslCertificate::LocalityName))),
        tr("State/Province: %1").arg(field(cert.subjectInfo(QSslCertificate::StateOrProvinceName))),
        tr("Common Name: %1").arg(field(cert.subjectInfo(QSslCertificate::CommonName))),
        QString(),
        tr("Issuer Organization: %1").arg(field(cert.issuerInfo(QSslCertificate::Organization))),
        tr("Issuer Unit Name: %1").arg(field(cert.issuerInfo(QSslCertificate::OrganizationalUnitName))),
        tr("Issuer Country: %1").arg(field(cert.issuerInfo(QSslCertificate::CountryName))),
        tr("Issuer Locality: %1").arg(field(cert.issuerInfo(QSslCertificate::LocalityName))),
        tr("Issuer State/Province: %1").arg(field(cert.issuerInfo(QSslCertificate::StateOrProvinceName))),
        tr("Issuer Common Name: %1").arg(field(cert.issuerInfo(QSslCertificate::CommonName))),
        QString(),
        QString::fromLatin1(cert.toPem()).toHtmlEscaped(),
    };
    QString html;
    for (const QString &line : lines)
        html += line + QStringLiteral("<br>");
    ui->certInfo->setHtml(html);
}
