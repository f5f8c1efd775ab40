#ifndef CCACHECORRUPTEDDIALOG_H
#define CCACHECORRUPTEDDIALOG_H

#include <QDialog>
#include <QScopedPointer>

namespace Ui {
class CCacheCorruptedDialog;
}

// Says that the cache upload met unreadable entries and offers the work
// diary ("Open Work Diary..." accepts, "Close" rejects).
class CCacheCorruptedDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CCacheCorruptedDialog(QWidget *parent = nullptr);
    ~CCacheCorruptedDialog() override;

private:
    QScopedPointer<Ui::CCacheCorruptedDialog> ui;
};

#endif // CCACHECORRUPTEDDIALOG_H
