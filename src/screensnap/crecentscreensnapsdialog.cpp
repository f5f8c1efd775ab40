#include "crecentscreensnapsdialog.h"

#include "account/cuserdata.h"
#include "core/clinuxcommand.h"
#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "core/czirko.h"
#include "core/formhelpers.h"
#include "core/guardeddialog.h"
#include "core/trace.h"
#include "screensnap/cpermissionsdialog.h"
#include "screensnap/crecentpreviewloader.h"
#include "screensnap/crecentscreensnapsmodel.h"
#include "shared/csearchlineedit.h"
#include "shared/czirkoservice.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const char *const Group = "CRecentScreensnapsDialog";
const QSize PreviewSize(200, 200);
// The store's title column.
const int TitleColumn = 2;
// The columns whose widths the user set, as column numbers between blanks.
// A header state stored without it is an earlier version's: all its widths
// were the user's then.
const char *const UserColumnsKey = "headerViewUserColumns";

QPushButton *namedButton(const QString &text, const QString &toolTip, const QString &icon, const char *name,
                         QWidget *parent)
{
    auto *button = named(new QPushButton(QIcon(icon), text, parent), name);
    button->setToolTip(toolTip);
    return button;
}
} // namespace

CRecentScreensnapsDialog::CRecentScreensnapsDialog(QWidget *parent)
    : QDialog(parent)
    , mpProxy(nullptr)
    , mpPreviewLoader(new CRecentPreviewLoader(this))
    , mPermissions(CPermissions::Public)
{
    buildForm();
    connect(mpPreviewLoader, &CRecentPreviewLoader::loaded, this, &CRecentScreensnapsDialog::handlePreviewLoaded);

    mpProxy = new QSortFilterProxyModel(this);
    mpSearch->setModel(mpProxy);
    mpTable->setModel(mpProxy);

    QPixmap zoom(QStringLiteral(":/resources/images/zoom_in.png"));
    mpPixmap->setCursor(zoom.isNull() ? QCursor(Qt::PointingHandCursor) : QCursor(zoom));
    mpPixmap->installEventFilter(this);

    connect(mpTable->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &CRecentScreensnapsDialog::handleCurrentChanged);
    connect(mpTable->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &CRecentScreensnapsDialog::handleSectionClicked);
    connect(mpTable->horizontalHeader(), &QHeaderView::sectionResized, this,
            &CRecentScreensnapsDialog::handleSectionResized);
    // The fitted columns follow the table's width.
    mpTable->viewport()->installEventFilter(this);
    connect(mpSearchColumns, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CRecentScreensnapsDialog::handleSearchColumnChanged);

    mpClose->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    mpUpload->setEnabled(false);
    mpDraw->setEnabled(false);

    connect(mpClose, &QPushButton::clicked, this, &QWidget::close);
    connect(mpBrowse, &QPushButton::clicked, this, &CRecentScreensnapsDialog::browseRequest);
    connect(mpDraw, &QPushButton::clicked, this, &CRecentScreensnapsDialog::drawCurrentIndex);
    connect(mpCopy, &QPushButton::clicked, this, &CRecentScreensnapsDialog::handleCopyButton);
    connect(mpUpload, &QPushButton::clicked, this, &CRecentScreensnapsDialog::handleUploadButton);
    connect(mpView, &QPushButton::clicked, this, &CRecentScreensnapsDialog::handleViewButton);

    mpUserInfo->setText(QStringLiteral("%1@%2").arg(CUserData::userName(), CUserData::currentCompany().id()));
}

CRecentScreensnapsDialog::~CRecentScreensnapsDialog()
{
    // No slot of the dialog runs while it goes. A viewer the user started
    // stays open: its process leaves the dialog, tells it nothing more, and
    // goes once it has ended.
    if (mpModel)
        disconnect(mpModel, nullptr, this, nullptr);
    for (QProcess *viewer : findChildren<QProcess *>(QString(), Qt::FindDirectChildrenOnly)) {
        viewer->disconnect(this);
        if (viewer->state() == QProcess::NotRunning)
            continue;
        viewer->setParent(nullptr);
        connect(viewer, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), viewer, &QObject::deleteLater);
        connect(viewer, &QProcess::errorOccurred, viewer, [viewer](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                viewer->deleteLater();
        });
    }
}

void CRecentScreensnapsDialog::buildForm()
{
    setObjectName(QStringLiteral("CRecentScreensnapsDialog"));
    setWindowTitle(tr("Recent screensnaps - Zirko Screensnap"));

    mpUserInfo = named(new QLabel(QStringLiteral("username@company"), this), "userInfo");
    // User and company names are not markup.
    mpUserInfo->setTextFormat(Qt::PlainText);
    mpSearch = new CSearchLineEdit(this);
    mpSearch->setObjectName(QStringLiteral("searchLineEdit"));
    QLabel *searchIn = named(new QLabel(tr("Search in:"), this), "label_2");
    mpSearchColumns = new QComboBox(this);
    mpSearchColumns->setObjectName(QStringLiteral("searchColumnsList"));
    mpTable = new QTableView(this);
    mpTable->setObjectName(QStringLiteral("tableView"));
    mpBrowse = namedButton(tr("Browse"), tr("Browse"), QStringLiteral(":/resources/images/Browse.png"),
                           "browseButton", this);
    mpCopy = namedButton(tr("Copy"), tr("Copy to clipboard"), QStringLiteral(":/resources/images/Copy.png"),
                         "copyButton", this);
    mpUpload = namedButton(tr("Upload"), tr("Upload"), QStringLiteral(":/screensnap/drawing_tools/icons/upload.png"),
                           "uploadButton", this);
    mpClose = namedButton(tr("Close"), tr("Close"), QString(), "closeButton", this);
    QLabel *descriptionLabel = named(new QLabel(tr("Description"), this), "label");
    mpDescription = new QTextEdit(this);
    mpDescription->setObjectName(QStringLiteral("descriptionEdit"));
    mpDescription->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    mpDescription->setMaximumHeight(80);
    // A short field in the tab order, not a place to type tabs: Tab moves on.
    mpDescription->setTabChangesFocus(true);
    QLabel *shortUrlLabel = named(new QLabel(tr("Short URL"), this), "label_3");
    QLabel *localPathLabel = named(new QLabel(tr("Saved Locally"), this), "label_4");
    mpShortUrl = new QLineEdit(this);
    mpShortUrl->setObjectName(QStringLiteral("shortUrlLineEdit"));
    mpShortUrl->setReadOnly(true);
    mpLocalPath = new QLineEdit(this);
    mpLocalPath->setObjectName(QStringLiteral("localPathLineEdit"));
    mpLocalPath->setReadOnly(true);
    mpView = namedButton(tr("View"), tr("View thumbnail"), QStringLiteral(":/resources/images/Detail.png"),
                         "viewButton", this);
    mpDraw = namedButton(tr("Draw"), tr("Draw thumbnail"), QStringLiteral(":/resources/images/Draw.png"),
                         "drawButton", this);
    mpPixmap = named(new QLabel(QStringLiteral("TextLabel"), this), "pixmapLabel");
    mpPixmap->setAlignment(Qt::AlignCenter);

    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(mpSearch);
    searchRow->addWidget(searchIn);
    searchRow->addWidget(mpSearchColumns);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(mpBrowse);
    buttons->addWidget(mpCopy);
    buttons->addWidget(mpUpload);
    buttons->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    buttons->addWidget(mpClose);
    auto *tableRow = new QHBoxLayout;
    tableRow->addWidget(mpTable);
    tableRow->addLayout(buttons);
    auto *list = new QVBoxLayout;
    list->addLayout(searchRow);
    list->addLayout(tableRow);

    auto *details = new QGridLayout;
    details->addWidget(descriptionLabel, 0, 0, 1, 2);
    details->addWidget(mpDescription, 1, 0, 1, 2);
    details->addWidget(shortUrlLabel, 2, 0);
    details->addWidget(mpShortUrl, 2, 1);
    details->addWidget(localPathLabel, 3, 0);
    details->addWidget(mpLocalPath, 3, 1);

    auto *actions = new QHBoxLayout;
    actions->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    actions->addWidget(mpView);
    actions->addWidget(mpDraw);

    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->addWidget(mpUserInfo, 0, 0);
    grid->addLayout(list, 1, 0);
    grid->addLayout(details, 2, 0);
    grid->addLayout(actions, 3, 0);
    grid->addWidget(mpPixmap, 4, 0, Qt::AlignCenter);

    mpTable->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    mpTable->setAlternatingRowColors(true);
    mpTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    mpTable->setSortingEnabled(true);
    // Tab leaves the table for the next field; the arrow keys move in it.
    mpTable->setTabKeyNavigation(false);
    QHeaderView *header = mpTable->horizontalHeader();
    header->setStretchLastSection(false);
    header->setCascadingSectionResizes(false);
    header->setSortIndicatorShown(false);
    QHeaderView *rows = mpTable->verticalHeader();
    rows->setVisible(true);
    rows->setMinimumSectionSize(20);
    rows->setDefaultSectionSize(20);
    rows->setStretchLastSection(false);

    setTabOrder(mpTable, mpDescription);
    setTabOrder(mpDescription, mpShortUrl);
    setTabOrder(mpShortUrl, mpLocalPath);
    setTabOrder(mpLocalPath, mpBrowse);
    setTabOrder(mpBrowse, mpCopy);
    setTabOrder(mpCopy, mpUpload);
    setTabOrder(mpUpload, mpView);
    setTabOrder(mpView, mpDraw);
    setTabOrder(mpDraw, mpClose);
    setTabOrder(mpClose, mpSearch);
    setTabOrder(mpSearch, mpSearchColumns);
    resize(637, 511);
}

void CRecentScreensnapsDialog::setModel(CRecentScreensnapsModel *model)
{
    if (mpModel)
        disconnect(mpModel, nullptr, this, nullptr);
    mpModel = model;
    if (model) {
        connect(model, &CRecentScreensnapsModel::checkStateChanged, this,
                &CRecentScreensnapsDialog::handleCheckStateChanged);
        connect(model, &CRecentScreensnapsModel::selectionCleared, this,
                &CRecentScreensnapsDialog::handleSelectionCleared);
        connect(model, &QAbstractItemModel::dataChanged, this, &CRecentScreensnapsDialog::handleDataChanged);
    }
    // The columns the model brings and the stored widths are not the user's.
    const QScopedValueRollback<bool> sizing(mSizingColumns, true);
    mpProxy->setSourceModel(model);

    {
        const QSignalBlocker blocker(mpSearchColumns);
        mpSearchColumns->clear();
    }
    if (!model)
        return;
    for (int column = 1; column < model->columnCount(); ++column)
        mpSearchColumns->addItem(model->headerData(column, Qt::Horizontal).toString(), column);
    model->loadScreensnaps();
    restoreState();
    // After the stored header state, which may carry the sizing modes of an
    // earlier layout: every column is the user's to resize.
    QHeaderView *header = mpTable->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    if (mpTable->isVisible())
        fitColumns();
    mpTable->selectionModel()->select(
        QItemSelection(mpProxy->index(0, 0), mpProxy->index(0, mpProxy->columnCount() - 1)),
        QItemSelectionModel::ClearAndSelect);
}

CRecentScreensnapsModel *CRecentScreensnapsDialog::model() const
{
    return mpModel.data();
}

CPermissions CRecentScreensnapsDialog::permissions() const
{
    return mPermissions;
}

void CRecentScreensnapsDialog::setPermissions(const CPermissions &permissions)
{
    mPermissions = permissions;
}

void CRecentScreensnapsDialog::restoreState()
{
    CSettingsV2RO settings;
    settings.beginGroup(QLatin1String(Group));
    const QByteArray geometry = settings.value(QStringLiteral("geometry")).toByteArray();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    // The widths the user set win; the other columns are fitted, all of them
    // when no header is stored or it cannot be read.
    mUserColumns.clear();
    QHeaderView *header = mpTable->horizontalHeader();
    const QByteArray state = settings.value(QStringLiteral("headerViewState")).toByteArray();
    const bool restored = !state.isEmpty() && header->restoreState(state);
    if (!state.isEmpty() && !restored)
        qWarning() << Z_FUNC << ": at [1] stored column widths are unreadable," << state.size()
                   << "bytes; the columns are fitted to their contents";
    if (restored && !settings.contains(QLatin1String(UserColumnsKey))) {
        for (int column = 0; column < header->count(); ++column)
            mUserColumns.insert(column);
    } else if (restored) {
        const QString stored = settings.value(QLatin1String(UserColumnsKey)).toString();
        const QStringList columns = stored.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &text : columns.mid(0, header->count())) {
            bool ok = false;
            const int column = text.toInt(&ok);
            if (ok && column >= 0 && column < header->count())
                mUserColumns.insert(column);
        }
        if (mUserColumns.size() != columns.size())
            qWarning() << Z_FUNC << ": at [2] stored user-set columns" << stored.left(40)
                       << "are not all columns of the table; the others are fitted to their contents";
    }
    const QByteArray headerGeometry = settings.value(QStringLiteral("headerViewGeometry")).toByteArray();
    if (!headerGeometry.isEmpty())
        mpTable->horizontalHeader()->restoreGeometry(headerGeometry);
    const int column = settings.value(QStringLiteral("searchColumn"), 0).toInt();
    if (column >= 0 && column < mpSearchColumns->count())
        mpSearchColumns->setCurrentIndex(column);
    else
        qWarning() << Z_FUNC << ": stored search column" << column << "is out of range";
    settings.endGroup();
    handleSearchColumnChanged(mpSearchColumns->currentIndex());
}

void CRecentScreensnapsDialog::fitColumns()
{
    // The check boxes, dates and teams as wide as they need, the title
    // what is left.
    const QScopedValueRollback<bool> sizing(mSizingColumns, true);
    QHeaderView *header = mpTable->horizontalHeader();
    for (int column = 0; column < header->count(); ++column) {
        if (!mUserColumns.contains(column))
            mpTable->resizeColumnToContents(column);
    }
    if (mUserColumns.contains(TitleColumn) || TitleColumn >= header->count())
        return;
    int others = 0;
    for (int column = 0; column < header->count(); ++column) {
        if (column != TitleColumn)
            others += header->sectionSize(column);
    }
    const int rest = mpTable->viewport()->width() - others;
    if (rest > header->sectionSize(TitleColumn))
        header->resizeSection(TitleColumn, rest);
}

void CRecentScreensnapsDialog::handleSectionResized(int column)
{
    // Not a fitting: the user's width, kept from now on.
    if (!mSizingColumns)
        mUserColumns.insert(column);
}

void CRecentScreensnapsDialog::saveState()
{
    CSettingsV2RW settings;
    settings.beginGroup(QLatin1String(Group));
    settings.setValue(QStringLiteral("headerViewState"), mpTable->horizontalHeader()->saveState());
    // Only these widths are the user's; the others are fitted again.
    QList<int> columns = mUserColumns.values();
    std::sort(columns.begin(), columns.end());
    QStringList texts;
    for (int column : qAsConst(columns))
        texts << QString::number(column);
    settings.setValue(QLatin1String(UserColumnsKey), texts.join(QLatin1Char(' ')));
    settings.setValue(QStringLiteral("headerViewGeometry"), mpTable->horizontalHeader()->saveGeometry());
    settings.setValue(QStringLiteral("searchColumn"), mpSearchColumns->currentIndex());
    settings.setValue(QStringLiteral("geometry"), saveGeometry());
    settings.endGroup();
}

void CRecentScreensnapsDialog::done(int result)
{
    // Every close comes here: the window's own, Close, and Escape.
    if (isVisible())
        saveState();
    // Not the toolkit's deleteLater() on close: the loop that runs now may
    // be a box's above one of this window's dialogs.
    const bool deleteOnClose = testAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_DeleteOnClose, false);
    QDialog::done(result);
    if (deleteOnClose)
        deleteWhenIdle(this);
}

void CRecentScreensnapsDialog::handleSectionClicked(int column)
{
    mpTable->horizontalHeader()->setSortIndicatorShown(column != 0);
}

QModelIndex CRecentScreensnapsDialog::currentSourceIndex() const
{
    return mpProxy->mapToSource(mpTable->currentIndex());
}

void CRecentScreensnapsDialog::handleCurrentChanged(const QModelIndex &, const QModelIndex &)
{
    if (!mpModel)
        return;
    const QModelIndex index = currentSourceIndex();
    // Only the current row's picture is read, off the windows' thread; Draw
    // waits for it.
    mpPixmap->clear();
    mpDraw->setEnabled(false);
    mpPreviewLoader->load(mpModel->pixmapPath(index), PreviewSize);
    // The index file is outside input: its text is shown as text.
    mpDescription->setPlainText(mpModel->description(index));
    mpShortUrl->setText(mpModel->shortUrl(index));
    mpLocalPath->setText(mpModel->localPath(index));
}

void CRecentScreensnapsDialog::handlePreviewLoaded(const QImage &preview)
{
    if (!mpModel)
        return;
    if (preview.isNull()) {
        qDebug() << Z_FUNC << ": can't draw a null image";
        mpPixmap->clear();
    } else {
        mpPixmap->setPixmap(QPixmap::fromImage(preview));
    }
    mpDraw->setEnabled(mpModel->shortUrl(currentSourceIndex()).isEmpty() && !preview.isNull());
}

void CRecentScreensnapsDialog::handleDataChanged(const QModelIndex &, const QModelIndex &)
{
    handleCurrentChanged(mpTable->currentIndex(), QModelIndex());
}

void CRecentScreensnapsDialog::handleSearchColumnChanged(int entry)
{
    const QVariant column = mpSearchColumns->itemData(entry);
    if (column.isValid())
        mpProxy->setFilterKeyColumn(column.toInt());
}

void CRecentScreensnapsDialog::drawCurrentIndex()
{
    if (!mpModel)
        return;
    const QModelIndex index = currentSourceIndex();
    const QPixmap picture = mpModel->pixmap(index);
    if (picture.isNull()) {
        GuardedDialog<QMessageBox> box(new QMessageBox(QMessageBox::Critical, tr("Zirko Screensnap error"),
                                                       tr("can't draw a null image"), QMessageBox::Ok, this));
        box.exec();
        return;
    }
    emit drawRequest(picture.toImage(), mpModel->title(index));
}

QString CRecentScreensnapsDialog::copyText(const QModelIndex &index) const
{
    const QString shortUrl = mpModel->shortUrl(index);
    return shortUrl.isEmpty() ? mpModel->localPath(index) : shortUrl;
}

void CRecentScreensnapsDialog::handleCopyButton()
{
    if (!mpModel)
        return;
    const QModelIndexList checked = mpModel->selectedItems();
    QStringList texts;
    if (checked.isEmpty())
        texts << copyText(currentSourceIndex());
    for (const QModelIndex &index : checked)
        texts << copyText(index);
    const QString text = texts.join(QLatin1Char('\n'));
    qDebug() << Z_FUNC << ": at [1] entries" << texts.size() << "length" << text.size();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

void CRecentScreensnapsDialog::handleUploadButton()
{
    GuardedDialog<CPermissionsDialog> dialog(new CPermissionsDialog(this));
    dialog->setPermissions(mPermissions);
    if (!dialog.exec())
        return;
    if (!mpModel) {
        qDebug() << Z_FUNC << ": no model";
        return;
    }
    mpModel->sendUploadRequestForSelectedItems(dialog->permissions(), dialog->removeLocalCopy());
}

void CRecentScreensnapsDialog::handleCheckStateChanged(const QModelIndex &, Qt::CheckState)
{
    mpUpload->setEnabled(false);
    if (!mpModel)
        return;
    for (const QModelIndex &index : mpModel->selectedItems()) {
        if (mpModel->shortUrl(index).isEmpty()) {
            mpUpload->setEnabled(true);
            return;
        }
    }
}

void CRecentScreensnapsDialog::handleSelectionCleared()
{
    mpUpload->setEnabled(false);
}

QString CRecentScreensnapsDialog::viewedPath(const QModelIndex &index) const
{
    const QString local = mpModel ? mpModel->localPath(index) : QString();
    if (!local.isEmpty() && CRecentScreensnapsModel::isUsablePath(local) && QFileInfo::exists(local))
        return local;
    if (!local.isEmpty())
        qWarning() << Z_FUNC << ": saved copy of item [" << mpModel->id(index) << "] is gone; viewing the picture copy";
    const QString copy = mpModel ? mpModel->pixmapPath(index) : QString();
    return CRecentScreensnapsModel::isUsablePath(copy) ? copy : QString();
}

void CRecentScreensnapsDialog::handleViewButton()
{
    QString commandLine;
    {
        CSettingsV2RO settings;
        settings.beginGroup(QStringLiteral("Screensnap"));
        commandLine = settings.value(QStringLiteral("viewCommand"), QStringLiteral("/usr/bin/xdg-open %1")).toString();
        settings.endGroup();
    }
    const QModelIndex index = currentSourceIndex();
    // Split first, then fill in the path: a path with blanks stays one
    // argument.
    const CLinuxCommand base(commandLine);
    QStringList arguments = base.arguments();
    if (commandLine.contains(QLatin1String("%1"))) {
        const QString path = viewedPath(index);
        for (QString &argument : arguments)
            argument.replace(QLatin1String("%1"), path);
    } else {
        qDebug() << Z_FUNC << " command not contains file name patern (%1)";
    }
    const CLinuxCommand command(base.program(), arguments);
    qDebug() << Z_FUNC << ": at [1]" << command;
    if (command.isEmpty()) {
        showErrorBox(tr("Please specify a command for this action in preferences on Tools > Screensnap page"), true);
        return;
    }
    if (!command.exists()) {
        showErrorBox(tr("Command does not exists '%1'").arg(command.program()), true);
        return;
    }
    if (!command.isExecutable()) {
        showErrorBox(tr("Command '%1' is not executable").arg(command.program()), true);
        return;
    }
    auto *process = new QProcess(this);
    connect(process, &QProcess::errorOccurred, this, &CRecentScreensnapsDialog::handleProcessError);
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &CRecentScreensnapsDialog::handleProcessFinished);
    process->start(command.program(), command.arguments(), QIODevice::ReadWrite);
}

void CRecentScreensnapsDialog::showErrorBox(const QString &text, bool withPreferences)
{
    auto *box = new QMessageBox(QMessageBox::Critical, tr("Zirko Screensnap - Error"), text, QMessageBox::Close, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    // The text may carry a path or a program's error: never markup.
    box->setTextFormat(Qt::PlainText);
    if (withPreferences) {
        QPushButton *preferences = box->addButton(tr("Preferences"), QMessageBox::NoRole);
        connect(preferences, &QPushButton::clicked, this, &CRecentScreensnapsDialog::handlePrefsButton);
    }
    box->adjustSize();
    CZirko::centerOnCursorScreen(box);
    box->show();
}

void CRecentScreensnapsDialog::handlePrefsButton()
{
    emit openPreferencesRequest(tr("Screensnap"));
}

void CRecentScreensnapsDialog::handleProcessError(QProcess::ProcessError error)
{
    auto *process = qobject_cast<QProcess *>(sender());
    if (!process) {
        qWarning() << Z_FUNC << ": qobject_cast<QProcess*>(sender()) returned null!";
        return;
    }
    qWarning() << Z_FUNC << ": at [1] error" << error << process->errorString();
    showErrorBox(process->errorString(), false);
}

void CRecentScreensnapsDialog::handleProcessFinished(int exitCode, QProcess::ExitStatus status)
{
    qDebug() << Z_FUNC << ": exitCode == " << exitCode << " status == " << status;
}

bool CRecentScreensnapsDialog::eventFilter(QObject *object, QEvent *event)
{
    if (object == mpTable->viewport() && event->type() == QEvent::Resize) {
        // Only when the width changes: a scroll bar that comes or goes with
        // a column the user widened takes the height.
        auto *resize = static_cast<QResizeEvent *>(event);
        if (resize->size().width() != resize->oldSize().width())
            fitColumns();
    }
    if (object == mpPixmap && event->type() == QEvent::MouseButtonRelease && mpModel) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            const QModelIndex index = currentSourceIndex();
            if (index.isValid() && mpModel->isNotUploaded(index)) {
                drawCurrentIndex();
                return true;
            }
            // The link comes from the index file: only a web link opens.
            const QUrl url(mpModel->shortUrl(index), QUrl::StrictMode);
            const QString scheme = url.scheme().toLower();
            if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
                CZirkoService::openUrl(url);
            else if (!url.isEmpty())
                qWarning() << Z_FUNC << ": refused to open a short URL with scheme" << url.scheme();
            return true;
        }
    }
    return QDialog::eventFilter(object, event);
}
