#ifndef CHISTORYIMPORTDIALOG_H
#define CHISTORYIMPORTDIALOG_H

#include <QDialog>
#include <QPointer>
#include <QScopedPointer>

class CHistoryImportThread;

namespace Ui {
class CHistoryImportDialog;
}

// Lets the user import the older client's history from its default folder
// or another one. Ok starts the import and leaves the dialog open; going
// away stops a running import and waits for it.
class CHistoryImportDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CHistoryImportDialog(QWidget *parent = nullptr);
    ~CHistoryImportDialog() override;

    CHistoryImportThread *importThread() const;

public slots:
    void browse();
    void importHistory();
    void handleLocationEdited(const QString &location);
    void stopImportThread();

private:
    QScopedPointer<Ui::CHistoryImportDialog> ui;
    QPointer<CHistoryImportThread> m_importThread;
};

#endif // CHISTORYIMPORTDIALOG_H
