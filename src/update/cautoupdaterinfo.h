#ifndef CAUTOUPDATERINFO_H
#define CAUTOUPDATERINFO_H

#include <QDialog>
#include <QStringList>

namespace Ui {
class AutoUpdaterInfo;
}

// The update check's message: up to four lines and a button that reads
// "Exit" when the update is required. Every way of closing it (the button,
// the window's close button, Escape) goes through closeEvent() and tells
// the owner with bangAutoUpdaterInfoClosed().
class CAutoUpdaterInfo : public QDialog
{
    Q_OBJECT
public:
    explicit CAutoUpdaterInfo(QWidget *parent = nullptr);
    ~CAutoUpdaterInfo() override;

    void set_info(const QStringList &lines, bool required);

signals:
    void bangAutoUpdaterInfoClosed();

protected:
    void closeEvent(QCloseEvent *event) override;
    // Escape closes like the button does, so that a required update cannot
    // be waved away without its exit.
    void keyPressEvent(QKeyEvent *event) override;

private:
    Ui::AutoUpdaterInfo *ui;
};

#endif // CAUTOUPDATERINFO_H
