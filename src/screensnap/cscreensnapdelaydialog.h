#ifndef CSCREENSNAPDELAYDIALOG_H
#define CSCREENSNAPDELAYDIALOG_H

#include <QDialog>
#include <QScopedPointer>

namespace Ui {
class CScreensnapDelayDialog;
}

// Asks how many seconds (0 to 99) a capture waits. Stores nothing: the
// screensnap controller reads delay() when the dialog is accepted.
class CScreensnapDelayDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CScreensnapDelayDialog(QWidget *parent = nullptr);
    ~CScreensnapDelayDialog() override;

    int delay() const;

public slots:
    // Clamped to the spin box's range.
    void setDelay(int seconds);

private:
    QScopedPointer<Ui::CScreensnapDelayDialog> ui;
};

#endif // CSCREENSNAPDELAYDIALOG_H
