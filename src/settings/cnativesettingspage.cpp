#include "cnativesettingspage.h"
#include "ui_cnativesettingspage.h"

#include <QFileInfo>

#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "core/trace.h"
#include "settings/cverifygrabbers.h"
#include "shared/cfilesystemcompleter.h"

namespace {
const QString Group = QStringLiteral("Native");
const QString CommandKey = QStringLiteral("archiveCommand");
const QString FlagsKey = QStringLiteral("archiveCommandFlags");
} // namespace

CNativeSettingsPage::CNativeSettingsPage(QWidget *parent)
    : CSettingsPage(parent)
    , ui(new Ui::CNativeSettingsPage)
{
    ui->setupUi(this);
    ui->commandLineEdit->setCompleter(new CFileSystemCompleter(ui->commandLineEdit));
    connect(ui->commandLineEdit, &QLineEdit::textChanged, this, &CNativeSettingsPage::handleCommandTextChanged);
    connect(ui->pb_verify_grabbers, &QPushButton::clicked, this,
            &CNativeSettingsPage::handle_verify_grabbers_clicked);
    readSettings(false);
}

CNativeSettingsPage::~CNativeSettingsPage() = default;

void CNativeSettingsPage::readSettings(bool defaults)
{
    CSettingsV2RO settings(defaults);
    settings.beginGroup(Group);
    ui->commandLineEdit->setText(settings.value(CommandKey).toString());
    ui->argsLineEdit->setText(settings.value(FlagsKey).toString());
    // An unchanged text fires no textChanged, and the first text may be the
    // one the form started with.
    handleCommandTextChanged(ui->commandLineEdit->text());
}

void CNativeSettingsPage::writeSettings()
{
    // Stored as typed: a command that fails the check is the user's choice.
    CSettingsV2RW settings;
    settings.beginGroup(Group);
    settings.setValue(CommandKey, ui->commandLineEdit->text());
    settings.setValue(FlagsKey, ui->argsLineEdit->text());
}

QString CNativeSettingsPage::commandProblem(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return tr("File does not exist");
    if (!info.isExecutable())
        return tr("File is not executable");
    return QString();
}

void CNativeSettingsPage::handleCommandTextChanged(const QString &text)
{
    const QString problem = commandProblem(text);
    ui->commandLineEdit->setStyleSheet(problem.isEmpty() ? QString() : QStringLiteral("QLineEdit { color: red; }"));
    ui->commandLineEdit->setToolTip(problem);
}

void CNativeSettingsPage::handle_verify_grabbers_clicked()
{
    if (mpVerifyGrabbers) {
        qDebug() << Z_FUNC << ": at [1] window already open";
        return;
    }
    // No parent: the window may outlive the preferences.
    mpVerifyGrabbers = new CVerifyGrabbers();
    mpVerifyGrabbers->setAttribute(Qt::WA_DeleteOnClose);
    mpVerifyGrabbers->show();
}

void CNativeSettingsPage::showEvent(QShowEvent *event)
{
    CSettingsPage::showEvent(event);
    ui->commandLineEdit->setFocus();
}
