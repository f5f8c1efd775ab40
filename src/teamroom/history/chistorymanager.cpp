#include "chistorymanager.h"
#include "ui_chistorymanager.h"

#include <QCloseEvent>
#include <QColor>
#include <QMenuBar>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTextCharFormat>

#include "core/cgivenupthreads.h"
#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "core/texthelpers.h"
#include "core/trace.h"
#include "shared/cdefaulthighlighter.h"
#include "teamroom/history/chistoryimportdialog.h"
#include "teamroom/history/chistoryreader.h"
#include "teamroom/history/chistorysearchmodel.h"
#include "teamroom/history/chistorysearchthread.h"
#include "teamroom/history/cjidmodel.h"

namespace {
const QString Group = QStringLiteral("HistoryManager");
const QString FieldStyle = QStringLiteral("QLineEdit { background-color: %1; }");
// The check boxes and radio buttons kept in the settings, in their order.
QList<QAbstractButton *> keptButtons(Ui::CHistoryManager *ui)
{
    return {ui->caseCheck,
            ui->completeWordCheck,
            ui->bigSearchCaseCheck,
            ui->bigSearchCompleteWordCheck,
            ui->searchInAllHistoryCheck,
            ui->currentJidCheck};
}
} // namespace

CHistoryManager::CHistoryManager(QWidget *parent)
    : QDialog(parent, Qt::Window)
    , ui(new Ui::CHistoryManager)
    , m_jidModel(nullptr)
    , m_jidFilter(nullptr)
    , m_reader(nullptr)
{
    ui->setupUi(this);
    m_jidModel = new CJidModel(this);
    m_jidFilter = new QSortFilterProxyModel(this);
    m_jidFilter->setSourceModel(m_jidModel);
    m_jidModel->loadJids();
    ui->jidView->setModel(m_jidFilter);
    ui->jidSearchLineEdit->setModel(m_jidFilter);
    m_jidFilter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_jidFilter->setSortCaseSensitivity(Qt::CaseInsensitive);
    ui->jidView->sortByColumn(0, Qt::AscendingOrder);

    m_reader = new CHistoryReader(this);
    ui->nextButton->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    ui->previousButton->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    ui->nextButton->setEnabled(false);
    ui->previousButton->setEnabled(false);
    ui->searchButton->setEnabled(false);
    ui->progressBar->hide();
    ui->bigSearchView->header()->show();
    showPages();

    connect(m_reader, &CHistoryReader::loadingFinished, this, &CHistoryManager::handleHistoryLoadingFinished);
    connect(ui->jidView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &CHistoryManager::handleCurrentJidChanged);
    connect(ui->calendarWidget, &QCalendarWidget::selectionChanged, this, &CHistoryManager::handleDateSelection);
    connect(ui->calendarWidget, &QCalendarWidget::selectionChanged, this, [this] { highlightCalendar(); });
    connect(ui->calendarWidget, &QCalendarWidget::currentPageChanged, this,
            [this](int year, int month) { highlightCalendar(month, year); });
    connect(ui->historySearchLineEdit, &QLineEdit::textEdited, this, &CHistoryManager::handleSearchPatternEdited);
    connect(ui->caseCheck, &QCheckBox::stateChanged, this, &CHistoryManager::handleChecks);
    connect(ui->completeWordCheck, &QCheckBox::stateChanged, this, &CHistoryManager::handleChecks);
    connect(ui->nextButton, &QToolButton::clicked, this, &CHistoryManager::handleNextButton);
    connect(ui->previousButton, &QToolButton::clicked, this, &CHistoryManager::handlePreviousButton);
    connect(ui->tabWidget, &QTabWidget::currentChanged, this, &CHistoryManager::handleCurrentTabChanged);
    connect(ui->searchButton, &QPushButton::clicked, this, &CHistoryManager::handleBigSearchButton);
    connect(ui->bigSearchLineEdit, &QLineEdit::textEdited, this, &CHistoryManager::handleBigSearchPatternEdited);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A turn asked while a page loads does nothing.
    connect(ui->earlierButton, &QPushButton::clicked, m_reader, &CHistoryReader::loadEarlierPage);
    connect(ui->laterButton, &QPushButton::clicked, m_reader, &CHistoryReader::loadLaterPage);
    // What the list and the progress bar show goes to the log as well.
    connect(m_jidFilter, &QAbstractItemModel::rowsInserted, this, &CHistoryManager::tracePartners);
    connect(ui->progressBar, &QProgressBar::valueChanged, this, &CHistoryManager::traceProgress);
    tracePartners();

    readSettings();

    auto *menuBar = new QMenuBar(this);
    QMenu *file = menuBar->addMenu(tr("File"));
    QAction *quit = file->addAction(tr("Quit"), this, &QDialog::reject);
    quit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    layout()->setMenuBar(menuBar);
}

CHistoryManager::~CHistoryManager()
{
    // Searches dropped before went to the registry already; the current one
    // follows them. None is waited for here: the end of the program does.
    giveUpSearch();
}

void CHistoryManager::tracePartners() const
{
    QStringList shown;
    for (int row = 0; row < m_jidFilter->rowCount(); ++row)
        shown << m_jidFilter->index(row, 0).data(CJidModel::JidRole).toString();
    qDebug().nospace() << Z_FUNC << ": at [1] partners: " << qUtf8Printable(shown.join(QStringLiteral(", ")));
}

void CHistoryManager::traceProgress(int value) const
{
    qDebug().nospace() << Z_FUNC << ": at [1] search progress " << value;
}

QString CHistoryManager::partnerName() const
{
    return CJidModel::userName(m_jid);
}

void CHistoryManager::setJid(const QString &jid)
{
    m_jid = jid;
    ui->currentJidCheck->setText(escapeMnemonics(jid));
    const int row = m_jidModel->rowOf(jid);
    if (row < 0)
        return;
    const QModelIndex index = m_jidFilter->mapFromSource(m_jidModel->index(row, 0));
    if (index.isValid())
        ui->jidView->setCurrentIndex(index);
}

void CHistoryManager::loadHistory()
{
    const QDate used = m_reader->loadHistory(m_jid, partnerName(), m_date);
    showPages();
    if (!used.isNull())
        ui->calendarWidget->setSelectedDate(used);
    m_date = QDate();
}

void CHistoryManager::readSettings()
{
    CSettingsV2RO settings;
    settings.beginGroup(Group);
    m_reader->setDateTimeFormat(settings.value(QStringLiteral("dateTimeFormat")).toString());
    const QColor selection = settings.value(QStringLiteral("SelectionBackgroundColor")).value<QColor>();
    if (selection.isValid())
        ui->textBrowser->setStyleSheet(
            QStringLiteral("QTextEdit {selection-background-color: %1;}").arg(selection.name()));
    m_searchDateFormat = settings.value(QStringLiteral("dateTimeFormatInSearchModel")).toString();
    if (m_searchModel)
        m_searchModel->setDateTimeFormat(m_searchDateFormat);
    const QByteArray geometry = settings.value(QStringLiteral("geometry")).toByteArray();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    const QByteArray splitterGeometry = settings.value(QStringLiteral("spiltterGeometry")).toByteArray();
    if (!splitterGeometry.isNull())
        ui->splitter->restoreGeometry(splitterGeometry);
    const QByteArray splitterState = settings.value(QStringLiteral("splitterState")).toByteArray();
    if (!splitterState.isNull())
        ui->splitter->restoreState(splitterState);
    for (QAbstractButton *button : keptButtons(ui.data()))
        button->setChecked(settings.value(button->objectName()).toBool());
}

void CHistoryManager::writeSettings()
{
    CSettingsV2RW settings;
    settings.beginGroup(Group);
    settings.setValue(QStringLiteral("geometry"), saveGeometry());
    settings.setValue(QStringLiteral("spiltterGeometry"), ui->splitter->saveGeometry());
    settings.setValue(QStringLiteral("splitterState"), ui->splitter->saveState());
    for (QAbstractButton *button : keptButtons(ui.data()))
        settings.setValue(button->objectName(), button->isChecked());
}

void CHistoryManager::closeEvent(QCloseEvent *event)
{
    writeSettings();
    QDialog::closeEvent(event);
}

QTextDocument::FindFlags CHistoryManager::findFlags() const
{
    QTextDocument::FindFlags flags;
    if (ui->caseCheck->isChecked())
        flags |= QTextDocument::FindCaseSensitively;
    if (ui->completeWordCheck->isChecked())
        flags |= QTextDocument::FindWholeWords;
    return flags;
}

void CHistoryManager::handleCurrentJidChanged(const QModelIndex &current, const QModelIndex &)
{
    ui->textBrowser->clear();
    m_jid = current.data(CJidModel::JidRole).toString();
    ui->currentJidCheck->setText(escapeMnemonics(partnerName()));
    highlightCalendar();
    loadHistory();
}

void CHistoryManager::handleHistoryLoadingFinished(const QString &html)
{
    ui->textBrowser->setHtml(html);
    ui->textBrowser->formatLinks(QTextCursor());
    showPages();
}

// A long conversation comes a page at a time: the row to turn them shows
// while the shown text is not all there is.
void CHistoryManager::showPages()
{
    const bool earlier = m_reader->hasEarlierPage();
    const bool later = m_reader->hasLaterPage();
    ui->earlierButton->setEnabled(earlier);
    ui->laterButton->setEnabled(later);
    ui->pageLabel->setText(tr("Page %1").arg(m_reader->pageNumber()));
    for (QWidget *part : {static_cast<QWidget *>(ui->earlierButton), static_cast<QWidget *>(ui->pageLabel),
                          static_cast<QWidget *>(ui->laterButton)})
        part->setVisible(earlier || later);
}

void CHistoryManager::handleDateSelection()
{
    ui->textBrowser->clear();
    m_date = ui->calendarWidget->selectedDate();
    loadHistory();
}

void CHistoryManager::highlightCalendar(int month, int year)
{
    QDate date = ui->calendarWidget->selectedDate();
    if (month > 0 && year > 0)
        date = QDate(year, month, 1);
    if (!date.isValid()) {
        qWarning().noquote() << "CHistoryManager: bad date " << date.toString();
        return;
    }
    const QList<QDate> days = m_reader->conversationsInThisMonth(m_jid, date);
    for (int day = 1; day <= date.daysInMonth(); ++day) {
        const QDate at(date.year(), date.month(), day);
        QTextCharFormat format = ui->calendarWidget->dateTextFormat(at);
        format.setBackground(QBrush(days.contains(at) ? Qt::yellow : Qt::white, Qt::SolidPattern));
        ui->calendarWidget->setDateTextFormat(at, format);
    }
}

void CHistoryManager::handleSearchPatternEdited(const QString &pattern)
{
    if (pattern.isEmpty()) {
        ui->historySearchLineEdit->setStyleSheet(QString());
    } else {
        const bool found = ui->textBrowser->findMatch(pattern, findFlags(), false);
        ui->historySearchLineEdit->setStyleSheet(FieldStyle.arg(searchFieldColor(found ? 0 : 1).name()));
    }
    setupButtonsState();
}

void CHistoryManager::handleChecks(int)
{
    const QString pattern = ui->historySearchLineEdit->text();
    if (!pattern.isEmpty())
        handleSearchPatternEdited(pattern);
}

void CHistoryManager::setupButtonsState()
{
    const QString pattern = ui->historySearchLineEdit->text();
    if (pattern.isEmpty()) {
        ui->previousButton->setEnabled(false);
        ui->nextButton->setEnabled(false);
        return;
    }
    ui->previousButton->setEnabled(ui->textBrowser->hasPreviousMatch(pattern, findFlags()));
    ui->nextButton->setEnabled(ui->textBrowser->hasNextMatch(pattern, findFlags()));
}

void CHistoryManager::handleNextButton()
{
    ui->textBrowser->selectNextMatch(ui->historySearchLineEdit->text(), findFlags());
    setupButtonsState();
}

void CHistoryManager::handlePreviousButton()
{
    ui->textBrowser->selectPreviousMatch(ui->historySearchLineEdit->text(), findFlags());
    setupButtonsState();
}

void CHistoryManager::handleCurrentTabChanged(int index)
{
    if (index == 0)
        ui->Tab_1->setEnabled(m_reader->hasHistory());
    ui->textBrowser->setHighlightSearchPattern(index == 0);
    ui->textBrowser->rehighlightMatches();
}

void CHistoryManager::handleBigSearchPatternEdited(const QString &text)
{
    ui->searchButton->setEnabled(!text.trimmed().isEmpty());
}

// The hits and marks of the search before go; that search, if it still runs,
// is told to stop and left to end on its own: what it sends later is not
// the current search's and is ignored.
void CHistoryManager::dropSearch()
{
    if (m_searchModel)
        m_searchModel->clear();
    ui->textBrowser->clearHigihlightedMatches();
    ui->textBrowser->rehighlightMatches();
    ui->progressBar->hide();
    giveUpSearch();
}

// A search stops before its next record, and one record may be long: it is
// told to stop and left to end on its own.
void CHistoryManager::giveUpSearch()
{
    CHistorySearchThread *search = m_searchThread;
    m_searchThread = nullptr;
    if (!search)
        return;
    search->disconnect(this);
    search->stop();
    CGivenUpThreads::giveUp(search);
}

void CHistoryManager::handleBigSearchButton()
{
    const QString pattern = ui->bigSearchLineEdit->text();
    dropSearch();
    if (pattern.isEmpty())
        return;
    auto *search = new CHistorySearchThread(this);
    m_searchThread = search;
    connect(search, &QThread::finished, this, [this, search] {
        if (search == m_searchThread)
            handleSearchEnd();
    });
    connect(search, &CHistorySearchThread::progress, this, [this, search](int percent) {
        if (search == m_searchThread)
            ui->progressBar->setValue(percent);
    });
    QTextDocument::FindFlags flags;
    if (ui->bigSearchCaseCheck->isChecked())
        flags |= QTextDocument::FindCaseSensitively;
    if (ui->bigSearchCompleteWordCheck->isChecked())
        flags |= QTextDocument::FindWholeWords;
    ui->progressBar->show();
    search->setFindFlags(flags);
    search->setJid(ui->currentJidCheck->isChecked() ? m_jid : QString());
    search->setPattern(pattern);
    search->start();
}

void CHistoryManager::handleSearchEnd()
{
    if (!m_searchThread)
        return;
    const QList<HistorySearchData> hits = m_searchThread->result();
    if (!hits.isEmpty()) {
        if (!m_searchModel) {
            m_searchModel = new CHistorySearchModel(this);
            m_searchModel->setDateTimeFormat(m_searchDateFormat);
            ui->bigSearchView->setModel(m_searchModel);
            connect(ui->bigSearchView->selectionModel(), &QItemSelectionModel::currentChanged, this,
                    &CHistoryManager::handleCurrentUserChanged);
        }
        m_searchModel->setModelData(hits);
    }
    ui->progressBar->hide();
    qDebug().nospace() << Z_FUNC << ": at [1] " << hits.size() << " hits";
    ui->textBrowser->setHigihlightedMatches(m_searchThread->pattern(), m_searchThread->findFlags());
    ui->textBrowser->rehighlightMatches();
    m_searchThread->deleteLater();
    m_searchThread = nullptr;
}

void CHistoryManager::handleCurrentUserChanged(const QModelIndex &current, const QModelIndex &)
{
    if (!m_searchModel)
        return;
    ui->textBrowser->clear();
    const QString jid = current.data(CJidModel::JidRole).toString();
    m_reader->loadFile(m_searchModel->fileName(current), CJidModel::userName(jid));
    showPages();
}

void CHistoryManager::makeImportDialog()
{
    if (!m_importDialog) {
        m_importDialog = new CHistoryImportDialog(this);
        connect(m_importDialog.data(), &QDialog::accepted, m_importDialog.data(), &QObject::deleteLater);
        connect(m_importDialog.data(), &QDialog::rejected, m_importDialog.data(), &QObject::deleteLater);
    }
    m_importDialog->show();
}
