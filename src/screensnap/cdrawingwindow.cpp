#include "cdrawingwindow.h"
#include "ui_cdrawingwindow.h"

#include "account/cuserdata.h"
#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "core/czirko.h"
#include "core/guardeddialog.h"
#include "core/ssclipboardevent.h"
#include "core/sssavedevent.h"
#include "core/texthelpers.h"
#include "core/trace.h"
#include "core/zirkoeventmanager.h"
#include "screensnap/cgetpassworddialog.h"
#include "screensnap/cquickpngwriter.h"
#include "screensnap/cscreensnappropertiesdialog.h"
#include "screensnap/cscreensnapreadydialog.h"
#include "screensnap/ctoolbarcolorwidget.h"
#include "screensnap/ctoolbarlinewidthwidget.h"
#include "screensnap/drawing_tools/cgraphicsview.h"

#include <QActionGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>

namespace {
const char *const SettingsGroup = "CDrawingWindow";
const char *const IconFolder = ":/screensnap/drawing_tools/icons/";

QIcon toolIcon(const char *name)
{
    return QIcon(QLatin1String(IconFolder) + QLatin1String(name));
}
} // namespace

CDrawingWindow::CDrawingWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::CDrawingWindow)
{
    ui->setupUi(this);
    ui->toolBar->setCursor(Qt::ArrowCursor);
    mpColorWidget = new CToolBarColorWidget(this);
    mpLineWidthWidget = new CToolBarLineWidthWidget(this);
    CGraphicsView *view = ui->graphicsView;

    mpTeamMenu = new QMenu(tr("Select team"), this);
    ui->menuPermission->addMenu(mpTeamMenu);
    mpPermissionGroup = new QActionGroup(this);
    mpPermissionGroup->setExclusive(true);
    for (const QString &text : {tr("Public"), tr("Team"), tr("Password")}) {
        QAction *entry = ui->menuPermission->addAction(text);
        entry->setCheckable(true);
        mpPermissionGroup->addAction(entry);
    }

    ui->toolBar->addAction(ui->actionUpload);
    ui->toolBar->addSeparator();
    ui->toolBar->addAction(ui->actionZoom_in);
    ui->toolBar->addAction(ui->actionZoom_out);
    ui->toolBar->addSeparator();
    ui->actionSave_to_desktop->setShortcut(QKeySequence(tr("Ctrl+Shift+S")));

    QAction *undo = view->createUndoAction(this, tr("Undo"));
    undo->setShortcut(QKeySequence(tr("Ctrl+Z")));
    undo->setToolTip(tr("Undo last change (Ctrl+Z)"));
    undo->setIcon(toolIcon("undo.png"));
    QAction *redo = view->createRedoAction(this, tr("Redo"));
    redo->setShortcut(QKeySequence(tr("Ctrl+Shift+Z")));
    redo->setToolTip(tr("Redo last change (Ctrl+Shift+Z)"));
    redo->setIcon(toolIcon("redo.png"));
    mpDeleteLastAction = ui->toolBar->addAction(toolIcon("delete.png"), tr("Delete last object"));
    mpDeleteLastAction->setShortcut(QKeySequence(tr("Del")));
    mpDeleteLastAction->setToolTip(tr("Delete last object (Del)"));
    ui->toolBar->insertAction(mpDeleteLastAction, undo);
    ui->toolBar->insertAction(mpDeleteLastAction, redo);
    ui->menuEdit->addActions({undo, redo, mpDeleteLastAction});
    mpResetAction = ui->menuEdit->addAction(tr("Reset"));
    mpResetAction->setShortcut(QKeySequence(tr("Ctrl+R")));
    mpDeleteLastAction->setEnabled(false);
    mpResetAction->setEnabled(false);
    connect(view, &CGraphicsView::canUndoChanged, mpDeleteLastAction, &QAction::setEnabled);
    connect(view, &CGraphicsView::canResetChanged, mpResetAction, &QAction::setEnabled);
    connect(mpDeleteLastAction, &QAction::triggered, view, &CGraphicsView::deleteLastObject);
    connect(mpResetAction, &QAction::triggered, view, &CGraphicsView::reset);

    ui->menuEdit->addSeparator();
    ui->toolBar->addSeparator();
    for (QAction *tool : view->toolActions()) {
        ui->menuEdit->addAction(tool);
        if (!tool->icon().isNull())
            ui->toolBar->addAction(tool);
    }
    ui->menuEdit->addSeparator();
    ui->menuEdit->addMenu(mpColorWidget->menu());
    ui->menuEdit->addMenu(mpLineWidthWidget->menu());
    ui->menuEdit->addSeparator();
    mpPropertiesAction = ui->menuEdit->addAction(tr("Screensnap properties..."));
    ui->menuEdit->addSeparator();
    mpPreferencesAction = ui->menuEdit->addAction(tr("Preferences..."));
    ui->toolBar->addWidget(mpColorWidget)->setToolTip(tr("Color selection (C)"));
    mpColorWidget->setToolTip(tr("Color selection (C)"));
    ui->toolBar->addWidget(mpLineWidthWidget);
    mpLineWidthWidget->setToolTip(tr("Pen width selection (W)"));

    connect(ui->actionUpload, &QAction::triggered, this, &CDrawingWindow::handleUpload);
    connect(ui->actionCopy_to_clipboard, &QAction::triggered, this, &CDrawingWindow::handleCopyToClipboard);
    connect(ui->actionSave_to_desktop, &QAction::triggered, this, &CDrawingWindow::handleSaveToDesktop);
    connect(ui->actionSave_locally, &QAction::triggered, this, &CDrawingWindow::handleSaveLocally);
    connect(ui->actionZoom_in, &QAction::triggered, view, &CGraphicsView::zoomIn);
    connect(ui->actionZoom_out, &QAction::triggered, view, &CGraphicsView::zoomOut);
    connect(mpPropertiesAction, &QAction::triggered, this, &CDrawingWindow::editScreensnapProperties);
    connect(mpPreferencesAction, &QAction::triggered, this,
            [this] { emit openPreferencesRequest(tr("Screensnap")); });

    applyPermissions(QStringLiteral("Team"));

    connect(mpColorWidget, &CToolBarColorWidget::colorChanged, view, &CGraphicsView::setCurrentColor);
    connect(mpColorWidget, &CToolBarColorWidget::highlighterStateChanged, view, &CGraphicsView::setHighlighterOn);
    connect(view, &CGraphicsView::highlighterStateChanged, mpColorWidget, &CToolBarColorWidget::setHighligterOn);
    connect(mpLineWidthWidget, &CToolBarLineWidthWidget::lineWidthChanged, view, &CGraphicsView::setPenWidth);
    connect(view, &CGraphicsView::toolFeaturesChanged, this, &CDrawingWindow::handleToolFeatures);
    connect(mpPermissionGroup, &QActionGroup::triggered, this, &CDrawingWindow::handlePersmissionSelected);

    mpColorWidget->setColor(view->currentColor());
    readSettings();
    mCreatedOn = QDateTime::currentDateTime();
}

CDrawingWindow::~CDrawingWindow()
{
    // Spelt out: the trace leaves destructors unnamed.
    qDebug() << "CDrawingWindow::~CDrawingWindow : at [1]";
    writeSettings();
}

QStringList CDrawingWindow::toolNames()
{
    return CGraphicsView::toolNames();
}

QStringList CDrawingWindow::lineModeNames()
{
    return CGraphicsView::lineModeNames();
}

CGraphicsView *CDrawingWindow::view() const
{
    return ui->graphicsView;
}

QPixmap CDrawingWindow::pixmap() const
{
    return ui->graphicsView->renderedPixmap();
}

CScreensnapReadyDialog *CDrawingWindow::readyDialog() const
{
    return mpReadyDialog.data();
}

void CDrawingWindow::setPixmap(const QPixmap &pixmap)
{
    qDebug() << Z_FUNC << ": at [1] size" << pixmap.size();
    ui->graphicsView->setPixmap(pixmap);
    // Room for the whole picture, within the screen it opens on.
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() * 9 / 10 : QSize(800, 600);
    const QSize chrome(40, ui->toolBar->sizeHint().height() + menuBar()->sizeHint().height() + 40);
    resize((pixmap.size() + chrome).expandedTo(QSize(640, 480)).boundedTo(room));
}

void CDrawingWindow::setSurfacePixmap(const QPixmap &pixmap)
{
    qDebug() << Z_FUNC << ": at [1] size" << pixmap.size();
    ui->graphicsView->setSurfacePixmap(pixmap);
}

void CDrawingWindow::setCurrentTool(const QString &tool)
{
    qDebug() << Z_FUNC << ": at [1]" << tool;
    ui->graphicsView->setCurrentTool(tool);
}

void CDrawingWindow::setCurrentColor(const QColor &color)
{
    qDebug() << Z_FUNC << ": at [1]" << color.name(QColor::HexArgb);
    ui->graphicsView->setCurrentColor(color);
    mpColorWidget->setColor(color);
}

void CDrawingWindow::setPenWidth(int width)
{
    qDebug() << Z_FUNC << ": at [1]" << width;
    mpLineWidthWidget->setLineWidth(width);
    ui->graphicsView->setPenWidth(width);
}

void CDrawingWindow::setHighlighterOn(bool on)
{
    qDebug() << Z_FUNC << ": at [1]" << on;
    ui->graphicsView->setHighlighterOn(on);
}

void CDrawingWindow::setSolidOn(bool on)
{
    qDebug() << Z_FUNC << ": at [1]" << on;
    ui->graphicsView->setSolidOn(on);
}

void CDrawingWindow::setToolBoxVisible(bool visible)
{
    ui->toolBar->setVisible(visible);
}

void CDrawingWindow::setLineMode(const QString &mode)
{
    qDebug() << Z_FUNC << ": at [1]" << mode;
    ui->graphicsView->setLineMode(mode);
}

void CDrawingWindow::setTitle(const QString &title)
{
    mTitle = title;
    setWindowTitle(tr("Zirko Screensnap - %1").arg(title));
}

void CDrawingWindow::setPermissions(const QString &text)
{
    applyPermissions(text);
    mKeepStoredPermissions = false;
    // Never the text: a wire form would carry the password.
    qDebug() << Z_FUNC << ": at [1]" << mPermissions;
}

void CDrawingWindow::applyPermissions(const QString &text)
{
    mPermissions = CPermissions(text);
    const QList<QAction *> entries = mpPermissionGroup->actions();
    for (int kind = 0; kind < entries.size(); ++kind)
        entries.at(kind)->setChecked(kind == int(mPermissions.type()));
}

void CDrawingWindow::setDescription(const QString &description)
{
    mDescription = description;
}

void CDrawingWindow::handlePersmissionSelected(QAction *entry)
{
    const int kind = mpPermissionGroup->actions().indexOf(entry);
    const char *const words[] = {"public", "team", "password"};
    if (kind >= 0 && kind < 3)
        setPermissions(QLatin1String(words[kind]));
}

void CDrawingWindow::setCompaniesList(const QList<CTeam> &teams)
{
    mpTeamMenu->clear();
    if (!mpTeamGroup) {
        mpTeamGroup = new QActionGroup(this);
        mpTeamGroup->setExclusive(true);
        connect(mpTeamGroup, &QActionGroup::triggered, this,
                static_cast<void (CDrawingWindow::*)(QAction *)>(&CDrawingWindow::updateTeamMenuTitle));
    }
    const QString current = CUserData::currentCompany().id();
    for (const CTeam &team : teams) {
        QAction *entry = mpTeamMenu->addAction(escapeMnemonics(team.name()));
        entry->setCheckable(true);
        mpTeamGroup->addAction(entry);
        entry->setChecked(!current.isEmpty() && team.id() == current);
        entry->setData(QVariant::fromValue(team));
    }
    mCompanies = teams;
    if (mpReadyDialog)
        mpReadyDialog->setCompanies(teams);
    qDebug() << Z_FUNC << ": at [1] teams" << teams.size() << "chosen" << currentTeam().id();
}

CTeam CDrawingWindow::currentTeam() const
{
    for (QAction *entry : mpTeamMenu->actions()) {
        if (entry->isChecked())
            return entry->data().value<CTeam>();
    }
    return CTeam();
}

void CDrawingWindow::selectTeam(const CTeam &team)
{
    for (QAction *entry : mpTeamMenu->actions()) {
        if (entry->data().value<CTeam>() == team) {
            entry->setChecked(true);
            updateTeamMenuTitle(entry);
            qDebug() << Z_FUNC << ": at [1] chosen" << team.id();
            return;
        }
    }
}

void CDrawingWindow::updateTeamMenuTitle(QAction *entry)
{
    const CTeam team = entry ? entry->data().value<CTeam>() : currentTeam();
    mpTeamMenu->setTitle(tr("Select team (%1)").arg(escapeMnemonics(team.name())));
}

void CDrawingWindow::updateTeamMenuTitle()
{
    updateTeamMenuTitle(nullptr);
}

void CDrawingWindow::handleToolFeatures(CAbstractDrawingTool::Features features)
{
    mpColorWidget->setHighlighterEnabled(features.testFlag(CAbstractDrawingTool::Highlighter));
    mpColorWidget->setEnabled(features.testFlag(CAbstractDrawingTool::ColorFeature));
    mpLineWidthWidget->setEnabled(features.testFlag(CAbstractDrawingTool::PenFeature));
}

QString CDrawingWindow::teamIdToUse() const
{
    const QString checked = currentTeam().id();
    return checked.isEmpty() ? CUserData::currentContract().teamId() : checked;
}

void CDrawingWindow::handleCopyToClipboard()
{
    const QImage picture = ui->graphicsView->renderedImage();
    // The PNG that most programs ask for, made now and quickly: the toolkit
    // would otherwise make it at its slow default for every program that
    // pastes.
    const QByteArray png = CQuickPngWriter::write(picture);
    auto *data = new QMimeData;
    data->setImageData(picture);
    if (!png.isEmpty())
        data->setData(QStringLiteral("image/png"), png);
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    ZirkoEventManager::instance()->sendEvent(new SSClipboardEvent());
}

void CDrawingWindow::handleSaveToDesktop()
{
    saveToDesktop(pixmap(), mTitle);
}

void CDrawingWindow::saveToDesktop(const QPixmap &picture, const QString &title)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    QString format;
    {
        CSettingsV2RO settings;
        settings.beginGroup(QStringLiteral("Screensnap"));
        format = settings.value(QStringLiteral("defaultLocalImageFormat")).toString();
    }
    if (format.isEmpty())
        format = QStringLiteral("png");
    QString name = title;
    name.replace(QLatin1Char(' '), QLatin1Char('_')).replace(QLatin1Char('/'), QLatin1Char('_'));
    name += QLatin1Char('.') + format;
    const QString path = folder + QDir::separator() + name;
    // The format comes from the settings file: it must not lead elsewhere.
    const bool inFolder = QFileInfo(path).absolutePath() == QFileInfo(folder + QDir::separator()).absolutePath();
    if (inFolder && savePixmap(picture, path)) {
        ZirkoEventManager::instance()->sendEvent(new SsSavedEvent(path));
        return;
    }
    if (!inFolder)
        qWarning() << Z_FUNC << ": at [1] the name leaves the desktop folder, format" << format;
    showSaveError();
}

void CDrawingWindow::showSaveError()
{
    GuardedDialog<QMessageBox> box(
        new QMessageBox(QMessageBox::Critical, tr("Error"), tr("Can't save image"), QMessageBox::Ok, this));
    box.exec();
}

void CDrawingWindow::handleSaveLocally()
{
    saveLocally(pixmap());
}

void CDrawingWindow::saveLocally(const QPixmap &picture)
{
    const QString key = QStringLiteral("lastDirForSaveLocally");
    QString folder;
    {
        CSettingsV2RO settings;
        settings.beginGroup(QStringLiteral("CScreensnap"));
        folder = settings.value(key).toString();
    }
    if (folder.isEmpty())
        folder = QDir::homePath();
    GuardedDialog<QFileDialog> dialog(new QFileDialog(this, tr("Save locally - Zirko Screensnap"), folder, QString()));
    QStringList filters;
    for (const QString &format : CZirko::supportedImageFormats())
        filters << QLatin1Char('.') + format;
    dialog->setNameFilters(filters);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    if (!dialog.exec() || dialog->selectedFiles().isEmpty())
        return;
    const QString path = dialog->selectedFiles().first() + dialog->selectedNameFilter();
    if (!savePixmap(picture, path)) {
        showSaveError();
        return;
    }
    {
        // Opened only now: what changed while the dialog was open stays.
        CSettingsV2RW settings;
        settings.beginGroup(QStringLiteral("CScreensnap"));
        settings.setValue(key, QFileInfo(path).absolutePath());
    }
    ZirkoEventManager::instance()->sendEvent(new SsSavedEvent(path));
}

bool CDrawingWindow::saveTo(const QString &fileName)
{
    return savePixmap(pixmap(), fileName);
}

bool CDrawingWindow::savePixmap(const QPixmap &picture, const QString &path)
{
    const QByteArray format = QFileInfo(path).suffix().toLatin1();
    if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format.toLower())) {
        qWarning() << Z_FUNC << ": at [1] no image writer for the format" << format << "of" << path;
        return false;
    }
    // Through a temporary file: a failed write leaves neither a partial
    // picture nor a damaged earlier one.
    QSaveFile file(path);
    QImageWriter writer(&file, format);
    writer.setQuality(100);
    if (!file.open(QIODevice::WriteOnly) || !writer.write(picture.toImage()) || !file.commit()) {
        qWarning() << Z_FUNC << ": at [2] can't save the picture to" << path << file.errorString()
                   << writer.errorString();
        file.cancelWriting();
        return false;
    }
    qDebug() << Z_FUNC << ": at [3] saved to" << path;
    emit pixmapSaved(path, teamIdToUse(), mTitle, mDescription, picture);
    return true;
}

void CDrawingWindow::handleUpload()
{
    if (mPermissions.type() == CPermissions::Password) {
        GuardedDialog<CGetPasswordDialog> dialog(new CGetPasswordDialog(this));
        const bool accepted = dialog.exec();
        if (!dialog)
            return;
        mPermissions.setPassword(accepted ? dialog->password() : QString());
        if (mPermissions.password().isEmpty()) {
            qDebug() << Z_FUNC << ": at [1] no password: nothing uploaded";
            return;
        }
    }
    const QString team = teamIdToUse();
    qDebug() << Z_FUNC << ": at [2] team" << team << mPermissions;
    emit uploadRequest(pixmap(), mTitle, mDescription, mPermissions, team);
    hide();
}

void CDrawingWindow::handleUploadRequest(const QPixmap &pixmap, const QString &title, const QString &description,
                                         const CPermissions &permissions, const QString &teamId)
{
    qDebug() << Z_FUNC << ": at [1] team" << teamId << permissions;
    emit uploadRequest(pixmap, title, description, permissions, teamId);
    hide();
}

void CDrawingWindow::handleExitRequext()
{
    qDebug() << Z_FUNC << ": at [1]";
    mExitRequested = true;
    // After the dialog's own reject, so that its modal loop ends first.
    QMetaObject::invokeMethod(this, "close", Qt::QueuedConnection);
}

void CDrawingWindow::editScreensnapProperties()
{
    GuardedDialog<CScreensnapPropertiesDialog> dialog(new CScreensnapPropertiesDialog(this));
    dialog->setCreatedOn(mCreatedOn);
    dialog->setTitle(mTitle);
    if (!dialog.exec())
        return;
    // The window keeps the title it was opened with.
    mTitle = dialog->title();
    mDescription = dialog->description();
}

void CDrawingWindow::closeForGood()
{
    qDebug() << Z_FUNC << ": at [1]";
    mExitRequested = true;
    endDialogs(this);
    close();
    deleteWhenIdle(this);
}

void CDrawingWindow::closeEvent(QCloseEvent *event)
{
    if (mExitRequested) {
        writeSettings();
        QMainWindow::closeEvent(event);
        // Not the toolkit's deleteLater() right after this: the loop that
        // runs now may be a box's above one of our dialogs.
        if (testAttribute(Qt::WA_DeleteOnClose)) {
            setAttribute(Qt::WA_DeleteOnClose, false);
            deleteWhenIdle(this);
        }
        return;
    }
    event->ignore();
    // Not inside the close request: a modal loop there would hold up
    // whoever asked for the close.
    if (!mReadyDialogQueued) {
        mReadyDialogQueued = true;
        QMetaObject::invokeMethod(this, "showReadyDialog", Qt::QueuedConnection);
    }
}

void CDrawingWindow::showReadyDialog()
{
    mReadyDialogQueued = false;
    if (mExitRequested || (mpReadyDialog && mpReadyDialog->isVisible()))
        return;
    if (!mpReadyDialog) {
        mpReadyDialog = new CScreensnapReadyDialog(this);
        connect(mpReadyDialog.data(), &CScreensnapReadyDialog::exitRequested, this, &CDrawingWindow::handleExitRequext);
        connect(mpReadyDialog.data(), &CScreensnapReadyDialog::uploadRequest, this,
                &CDrawingWindow::handleUploadRequest);
        connect(mpReadyDialog.data(), &CScreensnapReadyDialog::currentTeamChanged, this, &CDrawingWindow::selectTeam);
    }
    mpReadyDialog->setPixmap(pixmap());
    mpReadyDialog->setCompanies(mCompanies);
    mpReadyDialog->selectTeam(currentTeam());
    mpReadyDialog->setTitle(mTitle);
    qDebug() << Z_FUNC << ": at [1]";
    ModalLoopScope loop;
    mpReadyDialog->exec();
}

void CDrawingWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Once: a window shown again after a failed upload keeps its place and
    // the team the user picked.
    if (event->spontaneous() || mShownBefore)
        return;
    mShownBefore = true;
    {
        CSettingsV2RO settings;
        settings.beginGroup(QLatin1String(SettingsGroup));
        const QVariant state = settings.value(QStringLiteral("state"));
        if (!state.isNull())
            restoreState(state.toByteArray(), 0);
        const QVariant geometry = settings.value(QStringLiteral("geometry"));
        if (!geometry.isNull())
            restoreGeometry(geometry.toByteArray());
    }
    const QString current = CUserData::currentCompany().id();
    for (QAction *entry : mpTeamMenu->actions())
        entry->setChecked(!current.isEmpty() && entry->data().value<CTeam>().id() == current);
    updateTeamMenuTitle();
}

void CDrawingWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
}

void CDrawingWindow::readSettings()
{
    mpColorWidget->readSettings();
    mpLineWidthWidget->readSettings();
    ui->graphicsView->readSettings();
    QVariant stored;
    {
        CSettingsV2RO settings;
        settings.beginGroup(QLatin1String(SettingsGroup));
        stored = settings.value(QStringLiteral("permissions"));
    }
    if (stored.isNull() || (stored.userType() == QMetaType::QString && stored.toString().isEmpty()))
        return;
    const QString text = stored.userType() == QMetaType::QString ? stored.toString().toLower() : QString();
    // The file holds the menu text, "Password:" for a password permission.
    if (text == QLatin1String("password:")) {
        applyPermissions(QStringLiteral("password"));
    } else if (text == QLatin1String("public") || text == QLatin1String("team") || text == QLatin1String("password")) {
        applyPermissions(text);
    } else {
        mKeepStoredPermissions = true;
        qWarning().nospace().noquote() << "CDrawingWindow::readSettings : ignoring stored value " << SettingsGroup
                                       << "/permissions of type " << stored.typeName() << ", keeping "
                                       << mPermissions.displayText();
    }
}

void CDrawingWindow::writeSettings()
{
    {
        CSettingsV2RW settings;
        settings.beginGroup(QLatin1String(SettingsGroup));
        settings.setValue(QStringLiteral("state"), saveState(0));
        settings.setValue(QStringLiteral("geometry"), saveGeometry());
        if (!mKeepStoredPermissions)
            settings.setValue(QStringLiteral("permissions"), mPermissions.displayText());
    }
    mpColorWidget->writeSettings();
    mpLineWidthWidget->writeSettings();
    ui->graphicsView->writeSettings();
}
