#ifndef MEMODIALOG_H
#define MEMODIALOG_H

#include <QDialog>
#include <QScopedPointer>

#include "network/ctask.h"

class CPreviousMemosModel;
class QComboBox;
class CTasksModel;
class CTimeModel;
namespace Ui {
class MemoDialog;
}

// The window in which the user writes the memo and chooses the task of the
// current contract, with the previous memos and the memo reminder setting.
// Ok stores the memo and the task, keeps the memo among the previous memos,
// writes the reminder setting and sends a MemoEvent; Cancel stores nothing
// but the task choices made meanwhile.
//
// The owner makes it without parent, sets Qt::WA_DeleteOnClose and
// setTimeTrackingActive(), then shows it. The first showing fills it from
// the stored memo and task and the previous-memos file; every later showing
// (but a restore from minimised) reloads the task list only. A reload keeps
// the chosen task where the new list has it and never touches the memo.
class MemoDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MemoDialog(QWidget *parent = nullptr);
    ~MemoDialog() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

    // The tasks model's task at its current index.
    CTask currentTask() const;
    void sendMemoEvent() const;

    CTasksModel *tasksModel() const { return mspTasksModel.data(); }
    CPreviousMemosModel *previousMemosModel() const { return mspPreviousMemosModel.data(); }

public slots:
    void accept() override;
    void clearMemo();
    void setErrorMessage(const QString &message);
    void setTimeTrackingActive(bool active);
    void saveCurentMemo();
    void saveCurrentTask();
    void handleCurrentTaskChangedByUser(int index);
    void handleCurrentPrevMemoChangedByUser(int index);
    void readSettings();
    void writeSettings();
    void restoreLastTask();
    void restoreLastMemo();
    void handleReminderCheck(int state);
    void handleReminderIntervalChanged(int row);
    void showAllTasks();
    void handleModelEmpty(bool empty);

protected:
    void customEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void saveMemoText();
    void updateTaskWidgets();
    bool keepPreviousMemos() const;
    // Selects the stored task in the reloaded list, or the placeholder.
    void reselectChosenTask();
    void selectTaskRow(int row);
    void handleAutomation(const QStringList &command);
    // Selects the row showing text and reports it as chosen.
    void chooseByText(QComboBox *combo, const QString &what, const QString &text, void (MemoDialog::*chosen)(int));

    QScopedPointer<Ui::MemoDialog> mspUi;
    QScopedPointer<CTasksModel> mspTasksModel;
    QScopedPointer<CPreviousMemosModel> mspPreviousMemosModel;
    QScopedPointer<CTimeModel> mspTimeModel;
    int mKeyEnterAction = 0;
    bool mReminderChanged = false;
    bool mFilled = false;
};

#endif // MEMODIALOG_H
