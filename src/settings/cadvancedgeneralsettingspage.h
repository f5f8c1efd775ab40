#ifndef CADVANCEDGENERALSETTINGSPAGE_H
#define CADVANCEDGENERALSETTINGSPAGE_H

#include <QPointer>
#include <QScopedPointer>

#include "settings/csettingspage.h"

class LogCompressThread;
class QAbstractButton;
class QFileDialog;
class QMessageBox;

namespace Ui {
class CAdvancedGeneralSettingsPage;
}

// The "General" page under "Advanced" (group Advanced/General): start
// minimized, security warnings, the chat-status automations, the log folder
// and size limit, switching logging off and on at once, packing the logs
// into one archive with the archiver's output shown on the page, and the
// reset of every page to the defaults after a question.
//
// The log folder must be an existing folder the user may write; a link is
// stored as the folder it leads to, anything else is refused in place and
// the stored folder stays. Closing the page during a packing stops the
// archiver and waits a bounded time for the compressor thread.
class CAdvancedGeneralSettingsPage : public CSettingsPage
{
    Q_OBJECT
public:
    explicit CAdvancedGeneralSettingsPage(QWidget *parent = nullptr);
    ~CAdvancedGeneralSettingsPage() override;

    // The folder that text names when it is a usable log folder (links
    // resolved), else an empty string and the reason in *problem.
    static QString usableLogFolder(const QString &text, QString *problem = nullptr);

    // Packs the logs into file, as accepting the packing dialog does.
    void packLogsInto(const QString &file);

public:
    using CSettingsPage::readSettings;

public slots:
    void writeSettings() override;
    void readSettings(bool defaults) override;

    void browse();
    void handleFileDialogAccepted();
    void handleLogLocationEdited(const QString &text);

    void switchLoggingState();
    void disableLogging();
    void enableLogging();
    void checkLoggingButton();

    void selectDirForPackingLogs();
    void packLogs();
    void initCompressor();
    void handleCompressorFinished();

    void handleDefaultsButton();
    void handleButtonClicked(QAbstractButton *button);

signals:
    void restoreDefaultsRequest();
    void openPage(const QString &title);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    static bool loggingIsOn();
    // The folder writing would store: the field's folder when usable, else
    // the stored one, else the storage locations' log folder.
    QString folderToStore() const;

    QScopedPointer<Ui::CAdvancedGeneralSettingsPage> ui;
    QPointer<QFileDialog> mpLocationDialog;
    QPointer<QMessageBox> mpResetQuestion;
    QPointer<QFileDialog> mpPackDialog;
    QPointer<LogCompressThread> mpCompressor;
};

#endif // CADVANCEDGENERALSETTINGSPAGE_H
