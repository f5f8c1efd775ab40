#ifndef CDRAWINGWINDOW_H
#define CDRAWINGWINDOW_H

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "network/cteam.h"
#include "screensnap/cpermissions.h"

class QLabel;
class CScreensnapReadyDialog;

// The window a capture opens in: its picture, title "Zirko Screensnap -
// <title>", the user's presets and teams, and "Save as..." to a picture
// file.
//
// Closing the window does not close it: it opens the ready dialog (through
// a queued call, modal), whose Upload passes the upload request on and
// hides the window (the screensnap controller deletes it after the upload),
// whose Exit closes the window for good, and whose Cancel goes back to it.
//
// Stand-in: shows the picture without drawing tools and only logs the
// presets; nothing of its state is saved. The drawing window work replaces
// it with the editor behind the same slots and signals.
class CDrawingWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit CDrawingWindow(QWidget *parent = nullptr);
    ~CDrawingWindow() override;

    // "Pen", "Rect", "Ellipse", "Text", "Crop", "Line", "Pixelize", "Callout".
    static QStringList toolNames();
    // "Simple", "Starting arrow", "Ending arrow", "Double arrow".
    static QStringList lineModeNames();

    QPixmap pixmap() const { return mPixmap; }
    QString title() const { return mTitle; }
    QString description() const { return mDescription; }
    CPermissions permissions() const { return mPermissions; }
    // The team of the current company when the list holds it, else none.
    CTeam currentTeam() const { return mTeam; }

public slots:
    void setPixmap(const QPixmap &pixmap);
    void setSurfacePixmap(const QPixmap &pixmap);
    void setCompaniesList(const QList<CTeam> &teams);
    void setTitle(const QString &title);
    void selectTeam(const CTeam &team);

    void setCurrentTool(const QString &tool);
    void setCurrentColor(const QColor &color);
    void setPenWidth(int width);
    void setHighlighterOn(bool on);
    void setSolidOn(bool on);
    void setLineMode(const QString &mode);
    // The settings form; a password never comes with it.
    void setPermissions(const QString &text);

    // Writes the picture in the format of the name's suffix ("png" when it
    // has none) and, when that worked, emits pixmapSaved().
    bool saveTo(const QString &fileName);

    // The ready dialog once the first close request made it.
    CScreensnapReadyDialog *readyDialog() const;

    // "Properties...": the creation time and the title in the properties
    // dialog; OK takes its title and description.
    void editScreensnapProperties();

    void handleExitRequext();
    void handleUploadRequest(const QPixmap &pixmap, const QString &title, const QString &description,
                             const CPermissions &permissions, const QString &teamId);

signals:
    void uploadRequest(const QPixmap &pixmap, const QString &title, const QString &description,
                       const CPermissions &permissions, const QString &teamId);
    void pixmapSaved(const QString &fileName, const QString &teamId, const QString &title,
                     const QString &description, const QPixmap &pixmap);
    void openPreferencesRequest(const QString &page);

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void showReadyDialog();

private:
    void handleSaveAs();

    QLabel *mpPicture;
    QPixmap mPixmap;
    QString mTitle;
    QString mDescription;
    QDateTime mCreatedOn;
    CPermissions mPermissions;
    QList<CTeam> mCompanies;
    CTeam mTeam;
    QPointer<CScreensnapReadyDialog> mspReadyDialog;
    bool mExiting = false;
    bool mReadyDialogQueued = false;
};

#endif // CDRAWINGWINDOW_H
