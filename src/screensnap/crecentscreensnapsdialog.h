#ifndef CRECENTSCREENSNAPSDIALOG_H
#define CRECENTSCREENSNAPSDIALOG_H

#include <QDialog>
#include <QModelIndex>
#include <QPointer>
#include <QProcess>
#include <QSet>

#include "screensnap/cpermissions.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class QTextEdit;
class CRecentPreviewLoader;
class CRecentScreensnapsModel;
class CSearchLineEdit;

// The recent screensnaps window: a sortable table of the store's entries
// (columns the user resizes; a column whose width the user has not set fits
// its contents, and the title, unless set, takes the rest) with
// a quick search over one chosen column, the details of the current
// entry (preview, description, short URL, saved copy) and the actions on
// them: Browse the user's screensnaps page, Copy links or paths, Upload the
// checked entries again, View the saved copy with the "viewCommand" of
// group "Screensnap", and Draw the picture in a new drawing window.
//
// The store is the screensnap controller's; the dialog edits only the
// check boxes and sends uploads through the store's own slot. Every row of
// the table goes through the proxy to its store row. The viewer command is
// split into program and arguments before the path goes in, so a path
// with blanks stays one argument, and runs without a shell; an entry
// without a saved copy of the user's shows its picture copy. The preview
// is read off the windows' thread; an entry whose picture copy is missing
// or refused is listed without it and cannot be drawn. A viewer keeps
// running when the dialog closes.
//
// Its geometry, header, the columns whose widths the user set and search
// column are kept in group "CRecentScreensnapsDialog", on any close (Escape
// too). A header stored without that list, by an earlier version, counts
// as set by the user throughout.
class CRecentScreensnapsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CRecentScreensnapsDialog(QWidget *parent = nullptr);
    ~CRecentScreensnapsDialog() override;

    void setModel(CRecentScreensnapsModel *model);
    CRecentScreensnapsModel *model() const;
    CPermissions permissions() const;

    bool eventFilter(QObject *object, QEvent *event) override;

signals:
    void browseRequest();
    void drawRequest(const QImage &image, const QString &title);
    void openPreferencesRequest(const QString &page = tr("Screensnap"));

public slots:
    void setPermissions(const CPermissions &permissions);
    void handleSectionClicked(int column);
    void handleCurrentChanged(const QModelIndex &current, const QModelIndex &previous);
    void handleSearchColumnChanged(int entry);
    void drawCurrentIndex();
    void handleCopyButton();
    void handleUploadButton();
    void handleCheckStateChanged(const QModelIndex &index, Qt::CheckState state);
    void handleSelectionCleared();
    void handleDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void handleViewButton();
    void handlePrefsButton();
    void handleProcessError(QProcess::ProcessError error);
    void handleProcessFinished(int exitCode, QProcess::ExitStatus status);
    void handlePreviewLoaded(const QImage &preview);

    void done(int result) override;

private:
    void buildForm();
    // The table's current row as a store index (invalid without one).
    QModelIndex currentSourceIndex() const;
    // The short URL, else the local path.
    QString copyText(const QModelIndex &index) const;
    // The file the viewer opens for index: the user's saved copy when it
    // names a file on disk, else the store's picture copy.
    QString viewedPath(const QModelIndex &index) const;
    void showErrorBox(const QString &text, bool withPreferences);
    void restoreState();
    void saveState();
    // The columns the user has not set fitted to their contents, the title
    // (unless set) taking the rest of the table's width.
    void fitColumns();
    void handleSectionResized(int column);

    QPointer<CRecentScreensnapsModel> mpModel;
    QSortFilterProxyModel *mpProxy;
    CRecentPreviewLoader *mpPreviewLoader;
    CPermissions mPermissions;
    // The columns whose widths the user set, now or in an earlier opening.
    QSet<int> mUserColumns;
    // The program sizes the columns itself: not the user's widths.
    bool mSizingColumns = false;

    QLabel *mpUserInfo;
    CSearchLineEdit *mpSearch;
    QComboBox *mpSearchColumns;
    QTableView *mpTable;
    QPushButton *mpBrowse;
    QPushButton *mpCopy;
    QPushButton *mpUpload;
    QPushButton *mpClose;
    QTextEdit *mpDescription;
    QLineEdit *mpShortUrl;
    QLineEdit *mpLocalPath;
    QPushButton *mpView;
    QPushButton *mpDraw;
    QLabel *mpPixmap;
};

#endif // CRECENTSCREENSNAPSDIALOG_H
