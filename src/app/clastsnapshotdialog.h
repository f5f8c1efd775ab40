#ifndef CLASTSNAPSHOTDIALOG_H
#define CLASTSNAPSHOTDIALOG_H

#include <QDialog>
#include <QPointer>
#include <QScopedPointer>

#include "network/cnetworkrequest.h"

class CCacheRemoveDialog;
class CSnapshotPreviewWindow;
class QFileSystemWatcher;

namespace Ui {
class CLastSnapshotDialog;
}

// What the time tracker sent with its last request: time, status, server,
// company, user, version and kind, and for a snapshot the desktop and camera
// thumbnails, window title, totals and the activity of every minute. It also
// counts the snapshots waiting in the offline cache (following the folder)
// and offers to clear them. A click on a thumbnail opens the full-size
// preview.
class CLastSnapshotDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CLastSnapshotDialog(QWidget *parent = nullptr);
    ~CLastSnapshotDialog() override;

    CSnapshotPreviewWindow *previewWindow() const;
    CCacheRemoveDialog *cacheRemoveDialog() const;

public slots:
    void setRequest(const CNetworkRequest &request, const QString &status);
    void setRequest(const CNetworkRequest &request);
    void updateCacheInfo(const QString &path);
    void updateCacheInfo();
    void showPreview();
    void clearCache();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QScopedPointer<Ui::CLastSnapshotDialog> ui;
    QFileSystemWatcher *mpWatcher = nullptr;
    QPointer<CSnapshotPreviewWindow> mpPreviewWindow;
    QPointer<CCacheRemoveDialog> mpCacheRemoveDialog;
};

#endif // CLASTSNAPSHOTDIALOG_H
