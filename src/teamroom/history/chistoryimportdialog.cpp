#include "chistoryimportdialog.h"
#include "ui_chistoryimportdialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QPushButton>

#include "core/cgivenupthreads.h"
#include "core/czirko.h"
#include "core/trace.h"
#include "shared/cfilesystemcompleter.h"
#include "teamroom/history/chistoryimportthread.h"

CHistoryImportDialog::CHistoryImportDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::CHistoryImportDialog)
{
    ui->setupUi(this);
    auto *completer = new CFileSystemCompleter(this);
    completer->dirModel()->setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
    ui->lineEdit->setCompleter(completer);
    ui->lineEdit->setText(QDir::homePath());
    ui->progressBar->hide();
    setFixedHeight(sizeHint().height());
    connect(ui->browseButton, &QPushButton::clicked, this, &CHistoryImportDialog::browse);
    connect(ui->lineEdit, &QLineEdit::textEdited, this, &CHistoryImportDialog::handleLocationEdited);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &CHistoryImportDialog::importHistory);
}

CHistoryImportDialog::~CHistoryImportDialog()
{
    stopImportThread();
}

CHistoryImportThread *CHistoryImportDialog::importThread() const
{
    return m_importThread.data();
}

void CHistoryImportDialog::browse()
{
    QString start = ui->lineEdit->text();
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = QDir::homePath();
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Select location"), start,
                                                             QFileDialog::ShowDirsOnly);
    if (!folder.isEmpty())
        ui->lineEdit->setText(folder);
}

void CHistoryImportDialog::handleLocationEdited(const QString &location)
{
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(QFileInfo(location).isDir());
}

void CHistoryImportDialog::importHistory()
{
    if (!m_importThread) {
        m_importThread = new CHistoryImportThread(nullptr);
        connect(m_importThread.data(), &QThread::finished, m_importThread.data(), &QObject::deleteLater);
    }
    if (m_importThread->isRunning())
        return;
    m_importThread->setLocation(ui->defaultLocationCheck->isChecked() ? CZirko::location(CZirko::ChatLocation)
                                                                      : ui->lineEdit->text());
    m_importThread->start();
}

void CHistoryImportDialog::stopImportThread()
{
    if (!m_importThread)
        return;
    // Stopped between two records; a record that takes long is left to end
    // on its own, awaited by the end of the program.
    CHistoryImportThread *thread = m_importThread;
    m_importThread.clear();
    thread->stop();
    if (!CGivenUpThreads::waitOrGiveUp(thread, CZirko::threadStopTimeout()))
        qWarning() << Z_FUNC << ": at [1] the history import did not stop in time, given up";
}
