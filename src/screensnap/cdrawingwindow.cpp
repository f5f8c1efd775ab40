#include "cdrawingwindow.h"

#include "account/cuserdata.h"
#include "core/trace.h"
#include "screensnap/cscreensnappropertiesdialog.h"
#include "screensnap/cscreensnapreadydialog.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>

CDrawingWindow::CDrawingWindow(QWidget *parent)
    : QMainWindow(parent)
    , mpPicture(new QLabel)
    , mCreatedOn(QDateTime::currentDateTime())
    , mPermissions(CPermissions::Team)
{
    setObjectName(QStringLiteral("CDrawingWindow"));
    auto *area = new QScrollArea(this);
    area->setWidget(mpPicture);
    setCentralWidget(area);

    QMenu *file = menuBar()->addMenu(tr("File"));
    QAction *saveAs = file->addAction(tr("Save as..."));
    saveAs->setShortcut(QKeySequence(tr("Ctrl+S")));
    connect(saveAs, &QAction::triggered, this, &CDrawingWindow::handleSaveAs);
    QAction *properties = file->addAction(tr("Properties..."));
    connect(properties, &QAction::triggered, this, &CDrawingWindow::editScreensnapProperties);
    file->addSeparator();
    QAction *exit = file->addAction(tr("Exit"));
    exit->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    resize(800, 600);
}

CDrawingWindow::~CDrawingWindow() = default;

QStringList CDrawingWindow::toolNames()
{
    return {tr("Pen"), tr("Rect"), tr("Ellipse"), tr("Text"), tr("Crop"), tr("Line"), tr("Pixelize"), tr("Callout")};
}

QStringList CDrawingWindow::lineModeNames()
{
    return {tr("Simple"), tr("Starting arrow"), tr("Ending arrow"), tr("Double arrow")};
}

void CDrawingWindow::setPixmap(const QPixmap &pixmap)
{
    qDebug() << Z_FUNC << ": at [1] size" << pixmap.size();
    mPixmap = pixmap;
    mpPicture->setPixmap(pixmap);
    mpPicture->resize(pixmap.size());
    // Room for the whole picture, within the screen it opens on.
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() * 9 / 10 : QSize(800, 600);
    resize(pixmap.size().expandedTo(QSize(320, 240)).boundedTo(room));
}

void CDrawingWindow::setSurfacePixmap(const QPixmap &pixmap)
{
    qDebug() << Z_FUNC << ": at [1] size" << pixmap.size();
}

void CDrawingWindow::setCompaniesList(const QList<CTeam> &teams)
{
    mCompanies = teams;
    mTeam = CTeam();
    const QString current = CUserData::currentCompany().id();
    for (const CTeam &team : teams) {
        if (team.id() == current)
            mTeam = team;
    }
    qDebug() << Z_FUNC << ": at [1] teams" << teams.size() << "chosen" << mTeam.id();
}

void CDrawingWindow::setTitle(const QString &title)
{
    mTitle = title;
    setWindowTitle(tr("Zirko Screensnap - %1").arg(title));
}

void CDrawingWindow::selectTeam(const CTeam &team)
{
    if (mCompanies.contains(team))
        mTeam = mCompanies.at(mCompanies.indexOf(team));
    qDebug() << Z_FUNC << ": at [1] chosen" << mTeam.id();
}

void CDrawingWindow::editScreensnapProperties()
{
    CScreensnapPropertiesDialog dialog(this);
    dialog.setCreatedOn(mCreatedOn);
    dialog.setTitle(mTitle);
    if (dialog.exec() != QDialog::Accepted)
        return;
    setTitle(dialog.title());
    mDescription = dialog.description();
}

CScreensnapReadyDialog *CDrawingWindow::readyDialog() const
{
    return mspReadyDialog.data();
}

void CDrawingWindow::closeEvent(QCloseEvent *event)
{
    if (mExiting) {
        QMainWindow::closeEvent(event);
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
    if (mExiting || (mspReadyDialog && mspReadyDialog->isVisible()))
        return;
    if (!mspReadyDialog) {
        mspReadyDialog = new CScreensnapReadyDialog(this);
        connect(mspReadyDialog.data(), &CScreensnapReadyDialog::exitRequested, this, &CDrawingWindow::handleExitRequext);
        connect(mspReadyDialog.data(), &CScreensnapReadyDialog::uploadRequest, this,
                &CDrawingWindow::handleUploadRequest);
        connect(mspReadyDialog.data(), &CScreensnapReadyDialog::currentTeamChanged, this, &CDrawingWindow::selectTeam);
        mspReadyDialog->setPixmap(mPixmap);
        mspReadyDialog->setCompanies(mCompanies);
        mspReadyDialog->selectTeam(mTeam);
        mspReadyDialog->setTitle(mTitle);
    }
    qDebug() << Z_FUNC << ": at [1]";
    mspReadyDialog->exec();
}

void CDrawingWindow::handleExitRequext()
{
    qDebug() << Z_FUNC << ": at [1]";
    mExiting = true;
    // After the dialog's own reject, so that its modal loop ends first.
    QMetaObject::invokeMethod(this, "close", Qt::QueuedConnection);
}

void CDrawingWindow::handleUploadRequest(const QPixmap &pixmap, const QString &title, const QString &description,
                                         const CPermissions &permissions, const QString &teamId)
{
    qDebug() << Z_FUNC << ": at [1] team" << teamId << permissions;
    emit uploadRequest(pixmap, title, description, permissions, teamId);
    hide();
}

void CDrawingWindow::setCurrentTool(const QString &tool)
{
    qDebug() << Z_FUNC << ": at [1]" << tool;
}

void CDrawingWindow::setCurrentColor(const QColor &color)
{
    qDebug() << Z_FUNC << ": at [1]" << color.name(QColor::HexArgb);
}

void CDrawingWindow::setPenWidth(int width)
{
    qDebug() << Z_FUNC << ": at [1]" << width;
}

void CDrawingWindow::setHighlighterOn(bool on)
{
    qDebug() << Z_FUNC << ": at [1]" << on;
}

void CDrawingWindow::setSolidOn(bool on)
{
    qDebug() << Z_FUNC << ": at [1]" << on;
}

void CDrawingWindow::setLineMode(const QString &mode)
{
    qDebug() << Z_FUNC << ": at [1]" << mode;
}

void CDrawingWindow::setPermissions(const QString &text)
{
    mPermissions = CPermissions(text);
    qDebug() << Z_FUNC << ": at [1]" << mPermissions;
}

bool CDrawingWindow::saveTo(const QString &fileName)
{
    QString format = QFileInfo(fileName).suffix().toLower();
    if (format.isEmpty())
        format = QStringLiteral("png");
    // Through a temporary file: a failed write leaves the user's earlier file.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || !mPixmap.save(&file, qPrintable(format), 100) || !file.commit()) {
        qWarning() << Z_FUNC << ": at [1] can't save the picture to" << fileName << file.errorString();
        return false;
    }
    qDebug() << Z_FUNC << ": at [2] saved to" << fileName;
    emit pixmapSaved(fileName, mTeam.id(), mTitle, mDescription, mPixmap);
    return true;
}

void CDrawingWindow::handleSaveAs()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString fileName = QFileDialog::getSaveFileName(this, tr("Save as - Zirko Screensnap"),
                                                          folder + QDir::separator() + QStringLiteral("screensnap.png"),
                                                          tr("Pictures (*.png *.jpg *.bmp)"));
    if (!fileName.isEmpty())
        saveTo(fileName);
}
