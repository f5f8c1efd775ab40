#include "clastsnapshotdialog.h"
#include "ui_clastsnapshotdialog.h"

#include "shared/csnapshotpreviewwindow.h"
#include "core/czirko.h"
#include "core/trace.h"
#include "network/cdiskcache.h"
#include "tracker/ccachemodel.h"
#include "tracker/ccacheremovedialog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QImage>
#include <QMouseEvent>

namespace {
const QSize ThumbnailSize(96, 90);

bool holdsPicture(const QLabel *label)
{
    return !label->pixmap(Qt::ReturnByValue).isNull();
}

// Shows the picture on the thumbnail and offers a click; without a picture
// the thumbnail keeps what it had.
void setThumbnail(QLabel *label, const QImage &image)
{
    if (image.isNull()) {
        label->setCursor(Qt::ArrowCursor);
        return;
    }
    label->setPixmap(QPixmap::fromImage(image));
    label->setCursor(Qt::PointingHandCursor);
}
} // namespace

CLastSnapshotDialog::CLastSnapshotDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::CLastSnapshotDialog)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::Window);

    mpWatcher = new QFileSystemWatcher(this);
    const QString cacheFolder = CDiskCache::cacheDirectory();
    if (!cacheFolder.isEmpty() && QFileInfo(cacheFolder).isDir())
        mpWatcher->addPath(cacheFolder);
    else
        qDebug() << Z_FUNC << ": at [1] no cache folder to watch:" << cacheFolder;
    connect(mpWatcher, &QFileSystemWatcher::directoryChanged, this,
            QOverload<const QString &>::of(&CLastSnapshotDialog::updateCacheInfo));

    for (QLabel *thumbnail : {ui->desktopLabel, ui->cameraLabel}) {
        thumbnail->installEventFilter(this);
        thumbnail->setFixedSize(ThumbnailSize);
    }
    connect(ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->clearCacheButton, &QPushButton::clicked, this, &CLastSnapshotDialog::clearCache);
    ui->textView->setPlainText(tr("No last snapshot"));
}

CLastSnapshotDialog::~CLastSnapshotDialog() = default;

CSnapshotPreviewWindow *CLastSnapshotDialog::previewWindow() const
{
    return mpPreviewWindow;
}

CCacheRemoveDialog *CLastSnapshotDialog::cacheRemoveDialog() const
{
    return mpCacheRemoveDialog;
}

void CLastSnapshotDialog::setRequest(const CNetworkRequest &request)
{
    setRequest(request, tr("Unknown"));
}

void CLastSnapshotDialog::setRequest(const CNetworkRequest &request, const QString &status)
{
    ui->textView->clear();
    qDebug() << Z_FUNC << ": request" << request;

    // Values from the request are escaped before they go into the HTML; the
    // placeholders are filled in their fixed order.
    QString html = tr("Time: {time}<br>Status: {status}<br>Server: {server}<br>Protocol: {protocol}<br>"
                      "Company: {company}<br>User: {user}<br>Version: {version}<br>Transimission type: {type}<br>");
    const QString requestStatus = request.parameter(QStringLiteral("status")).toString();
    QString type = tr("active");
    if (requestStatus == QLatin1String("C_LOGIN"))
        type = tr("login");
    else if (requestStatus == QLatin1String("C_EXIT"))
        type = tr("exit");
    html.replace(QLatin1String("{status}"), status.toHtmlEscaped());
    html.replace(QLatin1String("{time}"),
                 request.parameter(QStringLiteral("timestamp")).toDateTime().toString(QStringLiteral("hh:mm:ss")));
    html.replace(QLatin1String("{server}"), request.url().host().toHtmlEscaped());
    html.replace(QLatin1String("{protocol}"), request.url().scheme().toUpper().toHtmlEscaped());
    html.replace(QLatin1String("{company}"), request.parameter(QStringLiteral("company")).toString().toHtmlEscaped());
    html.replace(QLatin1String("{user}"), request.parameter(QStringLiteral("user")).toString().toHtmlEscaped());
    html.replace(QLatin1String("{version}"), QCoreApplication::applicationVersion().toHtmlEscaped());
    html.replace(QLatin1String("{type}"), type);

    if (request.requestId() == QLatin1String("snapshot")) {
        const QImage screen = request.parameter(QStringLiteral("screen")).value<QImage>();
        const QImage camera = request.parameter(QStringLiteral("camera")).value<QImage>();
        setThumbnail(ui->desktopLabel, screen);
        setThumbnail(ui->cameraLabel, camera);
        ui->detailsWidget->show();

        html += tr("Active window: ") + request.parameter(QStringLiteral("activewintitle")).toString().toHtmlEscaped()
                + QStringLiteral("<br>");
        html += tr("Active process: ") + QFileInfo(QCoreApplication::applicationFilePath()).fileName().toHtmlEscaped()
                + QStringLiteral("<br>");
        html += tr("Desktop: fullscreen<br>");
        html += tr("Camera: {camera}<br>").replace(QLatin1String("{camera}"), camera.isNull() ? tr("no") : tr("yes"));
        const QString totalsPattern = tr("%1 kbd event(s),%2 mouse event(s)");
        html += tr("Totals: ")
                + totalsPattern.arg(request.parameter(QStringLiteral("keyev")).toString(),
                                    request.parameter(QStringLiteral("mousev")).toString())
                + QStringLiteral("<br>");

        const QString perMinute = request.parameter(QStringLiteral("events_per_minute")).toString();
        if (!perMinute.isEmpty()) {
            QString lines;
            for (const QString &line : perMinute.split(QLatin1Char('\n'), Qt::KeepEmptyParts)) {
                const QStringList parts = line.simplified().split(QLatin1Char(','), Qt::KeepEmptyParts);
                qDebug() << "CLastSnapshotDialog: eventData: " << parts;
                if (parts.size() < 3) {
                    qWarning() << "CLastSnapshotDialog: error while parsing event info" << parts;
                    continue;
                }
                lines += QDateTime::fromSecsSinceEpoch(parts.at(0).toLongLong())
                             .toLocalTime()
                             .toString(QStringLiteral("hh:mm:ss"))
                         + QStringLiteral(" - ") + totalsPattern.arg(parts.at(1), parts.at(2)) + QStringLiteral("<br>");
            }
            html += tr("Events/min:<br> ") + lines;
        }
    } else {
        ui->detailsWidget->hide();
    }
    ui->textView->setHtml(html);
    setFixedSize(sizeHint());
}

void CLastSnapshotDialog::updateCacheInfo(const QString &path)
{
    Q_UNUSED(path)
    CCacheModel model;
    model.readCache(QString());
    const int count = model.cacheSize();
    ui->snapsCountLabel->setText(QString::number(count));
    ui->clearCacheButton->setEnabled(count > 0);
}

void CLastSnapshotDialog::updateCacheInfo()
{
    updateCacheInfo(QString());
}

void CLastSnapshotDialog::showPreview()
{
    qDebug() << Z_FUNC << ": at [0]";
    if (!mpPreviewWindow) {
        mpPreviewWindow = new CSnapshotPreviewWindow(this);
        mpPreviewWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    const QPixmap desktop = ui->desktopLabel->pixmap(Qt::ReturnByValue);
    if (desktop.isNull()) {
        qWarning() << "CLastSnapshotDialog: desktop image is null!";
        return;
    }
    mpPreviewWindow->setScreenImage(desktop.toImage());
    const QPixmap camera = ui->cameraLabel->pixmap(Qt::ReturnByValue);
    if (!camera.isNull())
        mpPreviewWindow->setCameraImage(camera.toImage());
    mpPreviewWindow->setForegroundText(tr("Last\nsnapshot"));
    mpPreviewWindow->showMaximized();
}

void CLastSnapshotDialog::clearCache()
{
    if (!mpCacheRemoveDialog) {
        mpCacheRemoveDialog = new CCacheRemoveDialog(this);
        mpCacheRemoveDialog->setAttribute(Qt::WA_DeleteOnClose);
    }
    CZirko::centerOnCursorScreen(mpCacheRemoveDialog);
    mpCacheRemoveDialog->show();
}

void CLastSnapshotDialog::showEvent(QShowEvent *event)
{
    updateCacheInfo();
    const bool desktop = holdsPicture(ui->desktopLabel);
    ui->desktopTitleLabel->setEnabled(desktop);
    ui->desktopLabel->setEnabled(desktop);
    const bool camera = holdsPicture(ui->cameraLabel);
    ui->cameraTitleLabel->setEnabled(camera);
    ui->cameraLabel->setEnabled(camera);
    QDialog::showEvent(event);
}

bool CLastSnapshotDialog::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == ui->desktopLabel || watched == ui->cameraLabel) && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (holdsPicture(static_cast<QLabel *>(watched)))
            showPreview();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
