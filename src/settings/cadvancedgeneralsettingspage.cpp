#include "cadvancedgeneralsettingspage.h"
#include "ui_cadvancedgeneralsettingspage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

#include "core/cgivenupthreads.h"
#include "core/clogger.h"
#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "core/cwindowsystem.h"
#include "core/czirko.h"
#include "core/imagehelpers.h"
#include "core/trace.h"
#include "log/logcompressthread.h"
#include "shared/cfilesystemcompleter.h"

namespace {
const QString Advanced = QStringLiteral("Advanced");
const QString General = QStringLiteral("General");
const QString RedField = QStringLiteral("QLineEdit { color: red; }");

void enterGroup(CSettingsV2 &settings)
{
    settings.beginGroup(Advanced);
    settings.beginGroup(General);
}

struct Switch
{
    const char *key;
    QCheckBox *Ui::CAdvancedGeneralSettingsPage::*box;
};

const Switch Switches[] = {
    {"startMinimized", &Ui::CAdvancedGeneralSettingsPage::startMinimizedCheck},
    {"displaySecurityWarnings", &Ui::CAdvancedGeneralSettingsPage::secWarningsCheck},
    {"setChatStatusToPrivateWhenStopTrackingTime", &Ui::CAdvancedGeneralSettingsPage::privateCheck},
    {"setChatStatusToWorkingWhenStartTrackingTime", &Ui::CAdvancedGeneralSettingsPage::workingCheck},
    {"limitSizeOfLog", &Ui::CAdvancedGeneralSettingsPage::limitLogSizeCheck},
};
} // namespace

CAdvancedGeneralSettingsPage::CAdvancedGeneralSettingsPage(QWidget *parent)
    : CSettingsPage(parent)
    , ui(new Ui::CAdvancedGeneralSettingsPage)
{
    ui->setupUi(this);
    readSettings(false);

    auto *completer = new CFileSystemCompleter(this);
    completer->dirModel()->setFilter(completer->dirModel()->filter() | QDir::Hidden | QDir::Dirs);
    ui->logLocation->setCompleter(completer);

    connect(ui->packLogsButton, &QPushButton::clicked, this, &CAdvancedGeneralSettingsPage::selectDirForPackingLogs);
    connect(ui->logLocationBrowseButton, &QPushButton::clicked, this, &CAdvancedGeneralSettingsPage::browse);
    connect(ui->loggingButton, &QPushButton::clicked, this, &CAdvancedGeneralSettingsPage::switchLoggingState);
    connect(ui->resetToDefaultButton, &QPushButton::clicked, this, &CAdvancedGeneralSettingsPage::handleDefaultsButton);
    connect(ui->logLocation, &QLineEdit::textChanged, this, &CAdvancedGeneralSettingsPage::handleLogLocationEdited);
    handleLogLocationEdited(ui->logLocation->text());

    ui->terminal->hide();
    ui->terminalLabel->hide();
}

CAdvancedGeneralSettingsPage::~CAdvancedGeneralSettingsPage()
{
    // A running QThread must not be destroyed with the page: the archiver is
    // killed and the thread awaited; one that still does not end is given up.
    if (mpCompressor && mpCompressor->isRunning()) {
        qDebug() << Z_FUNC << ": at [1] stopping the log compressor";
        mpCompressor->disconnect(this);
        mpCompressor->disconnect(ui->terminal);
        mpCompressor->stop();
        if (!CGivenUpThreads::waitOrGiveUp(mpCompressor, CZirko::threadStopTimeout()))
            qWarning() << Z_FUNC << ": at [2] log compressor still running, given up";
    }
}

QString CAdvancedGeneralSettingsPage::usableLogFolder(const QString &text, QString *problem)
{
    QString reason;
    QString folder;
    const QFileInfo info(text);
    if (text.trimmed().isEmpty()) {
        reason = tr("Folder does not exist");
    } else if (info.isSymLink() && !QFileInfo::exists(info.canonicalFilePath())) {
        reason = tr("The link leads to no folder");
    } else if (!info.exists()) {
        reason = tr("Folder does not exist");
    } else if (!info.isDir()) {
        reason = tr("Not a folder");
    } else {
        folder = info.canonicalFilePath();
        struct stat status;
        const QByteArray native = QFile::encodeName(folder);
        // The mode is asked too: access() grants everything to root, also
        // on a folder nobody may write.
        const bool writable = ::access(native.constData(), W_OK | X_OK) == 0
                              && ::stat(native.constData(), &status) == 0
                              && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
        if (!writable) {
            reason = tr("Folder is not writable");
            folder.clear();
        }
    }
    if (problem)
        *problem = reason;
    return folder;
}

void CAdvancedGeneralSettingsPage::readSettings(bool defaults)
{
    CSettingsV2RO settings(defaults);
    enterGroup(settings);
    for (const Switch &item : Switches)
        (ui.data()->*item.box)->setChecked(settings.value(QLatin1String(item.key)).toBool());

    const qint64 megabytes = settings.value(QStringLiteral("logFileMaxSize")).toLongLong() / 1024 / 1024;
    const int index = ui->logSizesComboBox->findText(QString::number(megabytes), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        ui->logSizesComboBox->setCurrentIndex(index);

    QString folder = CLogger::instance()->logLocation();
    if (folder.isEmpty())
        folder = settings.value(QStringLiteral("logLocation")).toString();
    if (folder.isEmpty())
        folder = CZirko::location(CZirko::LogLocation);
    ui->logLocation->setText(folder);

    checkLoggingButton();
}

QString CAdvancedGeneralSettingsPage::folderToStore() const
{
    const QString folder = usableLogFolder(ui->logLocation->text());
    if (!folder.isEmpty())
        return folder;
    CSettingsV2RO settings;
    enterGroup(settings);
    const QString stored = settings.value(QStringLiteral("logLocation")).toString();
    return stored.isEmpty() ? CZirko::location(CZirko::LogLocation) : stored;
}

void CAdvancedGeneralSettingsPage::writeSettings()
{
    const QString folder = usableLogFolder(ui->logLocation->text());
    if (folder.isEmpty())
        qDebug() << Z_FUNC << ": at [1] log folder refused, the stored one stays";

    {
        CSettingsV2RW settings;
        enterGroup(settings);
        for (const Switch &item : Switches)
            settings.setValue(QLatin1String(item.key), (ui.data()->*item.box)->isChecked());
        if (!folder.isEmpty())
            settings.setValue(QStringLiteral("logLocation"), folder);

        // Without the limit the size is left as stored, so switching the
        // limit on again offers the size chosen last.
        if (ui->limitLogSizeCheck->isChecked()) {
            const qint64 megabytes = ui->logSizesComboBox->currentText().toLongLong();
            settings.setValue(QStringLiteral("logFileMaxSize"), megabytes << 20);
        }
        settings.setValue(QStringLiteral("loggingOn"), loggingIsOn());
    }

    // The logger reads its sizes from the stored settings: the view above
    // has written them by now.
    CLogger *logger = CLogger::instance();
    if (!folder.isEmpty() && logger->logLocation() != folder)
        logger->setLogLocation(folder);
    logger->updateSizes(false);
}

void CAdvancedGeneralSettingsPage::browse()
{
    if (!mpLocationDialog) {
        mpLocationDialog = new QFileDialog(this);
        connect(mpLocationDialog.data(), &QDialog::accepted, this, &CAdvancedGeneralSettingsPage::handleFileDialogAccepted);
        mpLocationDialog->setFileMode(QFileDialog::Directory);
        mpLocationDialog->setAcceptMode(QFileDialog::AcceptOpen);
        mpLocationDialog->setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        mpLocationDialog->setWindowTitle(tr("Select log location"));
        mpLocationDialog->setAttribute(Qt::WA_DeleteOnClose);
        mpLocationDialog->setWindowFlags(mpLocationDialog->windowFlags() | Qt::Window);
        mpLocationDialog->setWindowModality(Qt::NonModal);
        mpLocationDialog->setDirectory(folderToStore());
    }
    mpLocationDialog->show();
    CZirko::centerOnCursorScreen(mpLocationDialog);
}

void CAdvancedGeneralSettingsPage::handleFileDialogAccepted()
{
    if (!mpLocationDialog)
        return;
    const QStringList selected = mpLocationDialog->selectedFiles();
    if (!selected.isEmpty() && !selected.first().isEmpty())
        ui->logLocation->setText(selected.first());
}

void CAdvancedGeneralSettingsPage::handleLogLocationEdited(const QString &text)
{
    static const QString plainStyle = ui->logLocation->styleSheet();
    QString problem;
    const bool usable = !usableLogFolder(text, &problem).isEmpty();
    ui->logLocation->setStyleSheet(usable ? plainStyle : RedField);
    ui->logLocation->setToolTip(problem);
}

bool CAdvancedGeneralSettingsPage::loggingIsOn()
{
    return CLogger::instance()->type() == 0;
}

void CAdvancedGeneralSettingsPage::switchLoggingState()
{
    if (loggingIsOn())
        disableLogging();
    else
        enableLogging();
    checkLoggingButton();
}

void CAdvancedGeneralSettingsPage::disableLogging()
{
    CLogger::instance()->setType(1);
}

void CAdvancedGeneralSettingsPage::enableLogging()
{
    CLogger::instance()->setType(0);
}

void CAdvancedGeneralSettingsPage::checkLoggingButton()
{
    ui->loggingButton->setText(loggingIsOn() ? tr("Stop logging") : tr("Start logging"));
}

void CAdvancedGeneralSettingsPage::selectDirForPackingLogs()
{
    if (!mpPackDialog) {
        mpPackDialog = new QFileDialog(this);
        mpPackDialog->setWindowFlags(mpPackDialog->windowFlags() | Qt::Window);
        mpPackDialog->setWindowModality(Qt::WindowModal);
        mpPackDialog->setAttribute(Qt::WA_DeleteOnClose);
        mpPackDialog->setAcceptMode(QFileDialog::AcceptOpen);
        mpPackDialog->setFileMode(QFileDialog::AnyFile);
        mpPackDialog->setDirectory(QDir::homePath());
        mpPackDialog->setWindowTitle(tr("File for saving logs"));
        mpPackDialog->selectFile(LogCompressThread::archiveFileName());
        connect(mpPackDialog.data(), &QDialog::accepted, this, &CAdvancedGeneralSettingsPage::packLogs);
    }
    mpPackDialog->show();
    CZirko::centerOnCursorScreen(mpPackDialog);
}

void CAdvancedGeneralSettingsPage::packLogs()
{
    const QStringList selected = mpPackDialog ? mpPackDialog->selectedFiles() : QStringList();
    const QString file = selected.isEmpty() ? QString() : selected.first();
    if (file.isEmpty()) {
        qDebug() << Z_FUNC << ": selectedFile is empty!";
        return;
    }
    packLogsInto(file);
}

void CAdvancedGeneralSettingsPage::packLogsInto(const QString &file)
{
    initCompressor();
    mpCompressor->setOutputFileName(file);
    const bool wasOn = loggingIsOn();
    if (wasOn)
        disableLogging();
    ui->packLogsButton->setEnabled(false);
    mpCompressor->start();
    if (wasOn)
        enableLogging();
}

void CAdvancedGeneralSettingsPage::initCompressor()
{
    ui->terminalLabel->show();
    ui->terminal->show();
    if (mpCompressor)
        return;
    mpCompressor = new LogCompressThread(this);
    connect(mpCompressor.data(), &QThread::finished, this, &CAdvancedGeneralSettingsPage::handleCompressorFinished);
    connect(mpCompressor.data(), &LogCompressThread::outputAvailable, ui->terminal, &QTextEdit::append);
}

void CAdvancedGeneralSettingsPage::handleCompressorFinished()
{
    ui->packLogsButton->setEnabled(true);
    if (!mpCompressor)
        return;
    const QFileInfo archive(mpCompressor->outputFileName());
    auto *box = new QMessageBox();
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->setWindowTitle(QCoreApplication::applicationName());
    box->setStandardButtons(QMessageBox::Ok);
    box->setWindowIcon(applicationIcon());
    if (archive.exists() && mpCompressor->archiverSucceeded()) {
        box->setObjectName(QStringLiteral("packLogsDoneBox"));
        box->setIcon(QMessageBox::Information);
        const QString link = QStringLiteral("<a href=\"%1\">%2</a>")
                                 .arg(QUrl::fromLocalFile(archive.absoluteFilePath()).toString().toHtmlEscaped(),
                                      archive.absoluteFilePath().toHtmlEscaped());
        box->setText(tr("Logs have been successfully compressed.<br>%1").arg(link));
        mpCompressor->deleteLater();
    } else {
        // A name without the archive's suffix gets an archive of another
        // name, and an archiver that failed leaves nothing usable: either
        // way the user learns that no archive is where they asked for it.
        qDebug() << Z_FUNC << ": file" << archive.absoluteFilePath() << " does not exists";
        box->setObjectName(QStringLiteral("packLogsFailedBox"));
        box->setIcon(QMessageBox::Critical);
        box->setText(tr("Pack logs failed") + QStringLiteral("<br>")
                     + tr("No archive was written to %1.").arg(archive.absoluteFilePath().toHtmlEscaped()));
    }
    CWindowSystem::bringToFront(box);
}

void CAdvancedGeneralSettingsPage::handleDefaultsButton()
{
    if (!mpResetQuestion) {
        mpResetQuestion = new QMessageBox();
        mpResetQuestion->setObjectName(QStringLiteral("resetQuestion"));
        mpResetQuestion->setAttribute(Qt::WA_DeleteOnClose);
        mpResetQuestion->setWindowModality(Qt::NonModal);
        mpResetQuestion->setWindowTitle(tr("Preferences - Zirko Team"));
        mpResetQuestion->setText(tr("Are you sure you want to reset all settings to default values?"));
        mpResetQuestion->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        mpResetQuestion->setIcon(QMessageBox::Question);
        mpResetQuestion->setWindowIcon(applicationIcon());
        connect(mpResetQuestion.data(), &QMessageBox::buttonClicked, this,
                &CAdvancedGeneralSettingsPage::handleButtonClicked);
    }
    mpResetQuestion->show();
}

void CAdvancedGeneralSettingsPage::handleButtonClicked(QAbstractButton *button)
{
    if (mpResetQuestion && mpResetQuestion->buttonRole(button) == QMessageBox::YesRole)
        emit restoreDefaultsRequest();
}

void CAdvancedGeneralSettingsPage::hideEvent(QHideEvent *event)
{
    ui->terminalLabel->hide();
    ui->terminal->hide();
    CSettingsPage::hideEvent(event);
}
