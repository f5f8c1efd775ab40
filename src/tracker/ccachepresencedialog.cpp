#include "ccachepresencedialog.h"

#include "ui_ccachepresencedialog.h"

#include <QCloseEvent>
#include <QPushButton>

#include "account/cuserdata.h"
#include "core/trace.h"

CachePresenceDialog::CachePresenceDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::CachePresenceDialog)
{
    ui->setupUi(this);
    setButtonText(tr("Continue"), QDialogButtonBox::Ok);
    setButtonText(tr("Clear cache and continue"), QDialogButtonBox::Cancel);
    // The stored name is outside text in a rich-text label.
    const QString user = tr("Last login info - user: %1").arg(CUserData::userName().toHtmlEscaped());
    ui->textLabel->setTextFormat(Qt::RichText);
    ui->textLabel->setText(tr("Zirko Team will try to upload cached activity logs to the server.<br>"
                              "Zirko Team will continue caching using your last login information<br>"
                              "until activity logs are successfully uploaded.<br>%1")
                               .arg(user));
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::rejected);
    setWindowFlags(Qt::Window);
}

CachePresenceDialog::~CachePresenceDialog() = default;

void CachePresenceDialog::setButtonText(const QString &text, QDialogButtonBox::StandardButton which)
{
    QPushButton *button = ui->buttonBox->button(which);
    if (!button) {
        qDebug() << Z_FUNC << ": at [1] no such button" << which;
        return;
    }
    button->setText(text);
}

QString CachePresenceDialog::text() const
{
    return ui->textLabel->text();
}

void CachePresenceDialog::reject()
{
}

bool CachePresenceDialog::close()
{
    m_close_allowed = true;
    return QWidget::close();
}

void CachePresenceDialog::closeEvent(QCloseEvent *event)
{
    if (m_close_allowed)
        event->accept();
    else
        event->ignore();
}
