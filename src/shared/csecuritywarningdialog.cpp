#include "csecuritywarningdialog.h"
#include "ui_csecuritywarningdialog.h"

#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "core/trace.h"
#include "shared/csslerrorsdialog.h"

#include <QAtomicInt>
#include <QStyle>

namespace {
QAtomicInt s_autoRejectInterval(55000);

const QString kGroup = QStringLiteral("Advanced");
const QString kSubGroup = QStringLiteral("General");
const QString kKey = QStringLiteral("displaySecurityWarnings");
} // namespace

CSecurityWarningDialog::CSecurityWarningDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::CSecurityWarningDialog)
{
    ui->setupUi(this);

    const QIcon icon = style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this);
    if (!icon.isNull()) {
        const QPixmap pixmap = icon.pixmap(32, 32);
        if (!pixmap.isNull())
            ui->pixmapLabel->setPixmap(pixmap);
    }

    bool showWarnings = true;
    {
        CSettingsV2RO settings;
        settings.beginGroup(kGroup);
        settings.beginGroup(kSubGroup);
        showWarnings = settings.value(kKey).toBool();
    }
    ui->doNotShowAgainCheck->setChecked(!showWarnings);

    connect(ui->detailsButton, &QPushButton::clicked, this, &CSecurityWarningDialog::showDetails);
    connect(&m_autoRejectTimer, &QTimer::timeout, this, &QDialog::reject);
    connect(ui->doNotShowAgainCheck, &QCheckBox::stateChanged,
            this, &CSecurityWarningDialog::handleDoNotShowAgainCheckState);

    m_autoRejectTimer.setSingleShot(true);
    m_autoRejectTimer.start(s_autoRejectInterval.loadAcquire());
}

CSecurityWarningDialog::~CSecurityWarningDialog() = default;

int CSecurityWarningDialog::autoRejectInterval()
{
    return s_autoRejectInterval.loadAcquire();
}

void CSecurityWarningDialog::setAutoRejectInterval(int msec)
{
    s_autoRejectInterval.storeRelease(msec);
}

void CSecurityWarningDialog::setError(const CSslError &error)
{
    m_error = error;
    // The label shows plain text, so whatever the host name holds is shown
    // as it is and never read as markup.
    QString text = ui->messageLabel->text();
    text.replace(QStringLiteral("{hostname}"), m_error.hostName());
    ui->messageLabel->setText(text);
    if (m_detailsDialog)
        m_detailsDialog->setError(m_error);
}

void CSecurityWarningDialog::showDetails()
{
    if (!m_detailsDialog) {
        m_detailsDialog = new CSslErrorsDialog(this);
        m_detailsDialog->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_detailsDialog->setError(m_error);
    m_detailsDialog->show();
}

void CSecurityWarningDialog::handleDoNotShowAgainCheckState(int state)
{
    Q_UNUSED(state);
    const bool showWarnings = !ui->doNotShowAgainCheck->isChecked();
    qDebug() << Z_FUNC << ": at [1]" << "displaySecurityWarnings =" << showWarnings;
    CSettingsV2RW settings;
    settings.beginGroup(kGroup);
    settings.beginGroup(kSubGroup);
    settings.setValue(kKey, showWarnings);
}

void CSecurityWarningDialog::showEvent(QShowEvent *event)
{
    adjustSize();
    QDialog::showEvent(event);
}
