#include "csettingswidget.h"
#include "ui_csettingswidget.h"

#include <QCloseEvent>
#include <QHash>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>

#include "core/csettingsv2batch.h"
#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "core/trace.h"
#include "hotkeys/cglobalshortcutmanager.h"
#include "settings/cadvancedeventssettingspage.h"
#include "settings/cadvancedgeneralsettingspage.h"
#include "settings/cconnectionsettingspage.h"
#include "settings/cconversationssettingspage.h"
#include "settings/cgeneralsettingspage.h"
#include "settings/chotkeysettingspage.h"
#include "settings/cminicamsettingspage.h"
#include "settings/cplaceholdersettingspage.h"
#include "settings/csnapshotssettingspage.h"
#include "settings/cnativesettingspage.h"
#include "settings/ctimetrackingsettingspage.h"

namespace {
const QString Group = QStringLiteral("CSettingsWidget");

QHash<QString, CSettingsPageMaker> &pageMakers()
{
    static QHash<QString, CSettingsPageMaker> makers;
    return makers;
}
} // namespace

CSettingsWidget::CSettingsWidget(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::CSettingsWidget)
    , mpModel(nullptr)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window);
    mpModel = new QStandardItemModel(this);
    ui->treeView->setModel(mpModel);

    addPage(new CGeneralSettingsPage(this), tr("General"));
    QStandardItem *timeTracking = addPage(new CTimeTrackingSettingsPage(this), tr("Time Tracking"));
    addPage(new CSnapshotsSettingsPage(this), tr("Snapshots"), timeTracking);
    addPage(new CConversationsSettingsPage(this), tr("Conversations"));

    CSettingsPage *screensnap = makePage(QStringLiteral("Screensnap"));
    auto *tools = new QStandardItem(tr("Tools"));
    mpModel->appendRow(tools);
    tools->setData(addPage(screensnap, tr("Screensnap"), tools)->data(PageIndexRole), PageIndexRole);
    addPage(new CMinicamSettingsPage(this), tr("Minicam"), tools);
    addPage(makePage(QStringLiteral("ShortURL")), tr("ShortURL"), tools);

    auto *advanced = new QStandardItem(tr("Advanced"));
    mpModel->appendRow(advanced);
    auto *advancedGeneral = new CAdvancedGeneralSettingsPage(this);
    connect(advancedGeneral, &CAdvancedGeneralSettingsPage::restoreDefaultsRequest, this,
            &CSettingsWidget::restoreDefaults);
    connect(advancedGeneral, &CAdvancedGeneralSettingsPage::openPage, this, &CSettingsWidget::setCurrentPage);
    advanced->setData(addPage(advancedGeneral, tr("General"), advanced)->data(PageIndexRole), PageIndexRole);
    addPage(new CAdvancedEventsSettingsPage(this), tr("Events"), advanced);
    addPage(new CHotkeySettingsPage(this), tr("Hotkeys"), advanced);
    addPage(new CConnectionSettingsPage(this), tr("Connection"), advanced);
    addPage(new CNativeSettingsPage(this), tr("Linux specific"), advanced);

    connect(ui->treeView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &CSettingsWidget::handleCurrentChanged);
    connect(ui->buttonBox, &QDialogButtonBox::clicked, this, &CSettingsWidget::handleButtonClicked);

    setFixedSize(sizeHint());
    ui->treeView->expandAll();
    restoreLastActivePage();
}

CSettingsWidget::~CSettingsWidget()
{
    // The hotkeys page's editor switches hotkey detection off while it
    // records; it must not stay off after the dialog.
    CGlobalShortcutManager::instance()->setActive(true, __LINE__);
    saveLastActivePage();
}

void CSettingsWidget::setPageMaker(const QString &title, CSettingsPageMaker maker)
{
    pageMakers().insert(title, maker);
}

CSettingsPage *CSettingsWidget::makePage(const QString &title)
{
    const CSettingsPageMaker maker = pageMakers().value(title);
    return maker ? maker(this) : new CPlaceholderSettingsPage(title, this);
}

QStandardItem *CSettingsWidget::addPage(CSettingsPage *page, const QString &title, QStandardItem *parent)
{
    auto *item = new QStandardItem(title);
    if (parent)
        parent->appendRow(item);
    else
        mpModel->appendRow(item);
    mPages.append(page);
    item->setData(ui->stackedWidget->addWidget(page), PageIndexRole);
    if (title == tr("Linux specific"))
        mNativeIndex = item->index();
    return item;
}

void CSettingsWidget::showNativePage()
{
    if (mNativeIndex.isValid())
        ui->treeView->setCurrentIndex(mNativeIndex);
}

void CSettingsWidget::restoreDefaults()
{
    qDebug() << Z_FUNC << ": at [1] sender ==" << sender();
    for (CSettingsPage *page : qAsConst(mPages))
        page->restoreDefaults();
    emit settingsChanged();
}

void CSettingsWidget::setCurrentPage(const QString &title)
{
    const QModelIndexList hits = mpModel->match(mpModel->index(0, 0), Qt::DisplayRole, title, 1,
                                                Qt::MatchContains | Qt::MatchRecursive | Qt::MatchWrap);
    if (hits.isEmpty()) {
        qDebug() << Z_FUNC << ": page " << title << " not found";
        return;
    }
    // A tree without a current item makes its first item current when it
    // first takes the focus, which would cover the asked page: the page's
    // item becomes the current one then.
    if (!ui->treeView->currentIndex().isValid()) {
        ui->treeView->setCurrentIndex(hits.first());
        return;
    }
    handleCurrentChanged(hits.first(), hits.first());
}

void CSettingsWidget::handleCurrentChanged(const QModelIndex &current, const QModelIndex &)
{
    const QStandardItem *item = mpModel->itemFromIndex(current);
    if (!item) {
        qWarning() << "CSettingsWidget: can't get current model item";
        return;
    }
    const int index = item->data(PageIndexRole).toInt();
    if (index < 0 || index >= ui->stackedWidget->count()) {
        qWarning() << "CSettingsWidget: bad widget index " << index;
        return;
    }
    ui->stackedWidget->setCurrentIndex(index);
    qDebug() << Z_FUNC << ": at [1] page" << index << item->text();
}

bool CSettingsWidget::storeAllPages()
{
    // One write of the files for all pages, and one answer whether it worked.
    CSettingsV2Batch batch;
    for (CSettingsPage *page : qAsConst(mPages))
        page->writeSettings();
    const QStringList failed = batch.commit();
    if (failed.isEmpty())
        return true;
    qWarning() << Z_FUNC << ": at [1] preferences not saved to" << failed;
    QMessageBox::warning(this, windowTitle(),
                         tr("The preferences could not be saved to %1. Check that the file and its folder "
                            "can be written and that the disk is not full, then try again.")
                             .arg(failed.join(QStringLiteral(", "))));
    return false;
}

void CSettingsWidget::saveAllSettings()
{
    if (storeAllPages())
        emit settingsChanged();
}

void CSettingsWidget::handleButtonClicked(QAbstractButton *button)
{
    switch (ui->buttonBox->buttonRole(button)) {
    case QDialogButtonBox::AcceptRole:
        if (!storeAllPages())
            return;
        emit settingsChanged();
        close();
        break;
    case QDialogButtonBox::ApplyRole:
        saveAllSettings();
        break;
    default:
        close();
        break;
    }
}

void CSettingsWidget::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        setWindowTitle(tr("Zirko Team - Preferences"));
}

void CSettingsWidget::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
    deleteLater();
}

void CSettingsWidget::hideEvent(QHideEvent *event)
{
    // Escape only hides the dialog: hotkeys switched off by an editor of
    // the hotkeys page come back now, not at the dialog's end.
    CGlobalShortcutManager::instance()->setActive(true, __LINE__);
    QDialog::hideEvent(event);
}

void CSettingsWidget::saveLastActivePage()
{
    const QModelIndex current = ui->treeView->currentIndex();
    const QModelIndex parent = current.parent();
    CSettingsV2RW settings;
    settings.beginGroup(Group);
    settings.setValue(QStringLiteral("currentIndexRow"), current.isValid() ? current.row() : -1);
    settings.setValue(QStringLiteral("currentIndexColumn"), current.isValid() ? current.column() : -1);
    settings.setValue(QStringLiteral("parentRow"), parent.isValid() ? parent.row() : -1);
    settings.setValue(QStringLiteral("parentColumn"), parent.isValid() ? parent.column() : -1);
}

void CSettingsWidget::restoreLastActivePage()
{
    CSettingsV2RO settings;
    settings.beginGroup(Group);
    // Out of range positions come from an older tree or a hand-edited file:
    // the nearest item is shown.
    const int parentRow = CSettingsPage::boundedInt(settings, QStringLiteral("parentRow"), -1,
                                                    mpModel->rowCount() - 1);
    QModelIndex parent;
    if (parentRow != -1) {
        const int parentColumn = CSettingsPage::boundedInt(settings, QStringLiteral("parentColumn"), 0,
                                                           mpModel->columnCount() - 1);
        parent = mpModel->index(parentRow, parentColumn);
        if (!parent.isValid()) {
            qDebug() << Z_FUNC << ": parent is invalid " << parent;
            return;
        }
    }
    const int rows = mpModel->rowCount(parent);
    QModelIndex index;
    if (rows > 0) {
        const int row = CSettingsPage::boundedInt(settings, QStringLiteral("currentIndexRow"), 0, rows - 1);
        const int column = CSettingsPage::boundedInt(settings, QStringLiteral("currentIndexColumn"), 0,
                                                     mpModel->columnCount() - 1);
        index = mpModel->index(row, column, parent);
    }
    if (!index.isValid()) {
        qDebug() << Z_FUNC << ": current index is invalid " << index;
        return;
    }
    ui->treeView->setCurrentIndex(index);
}
