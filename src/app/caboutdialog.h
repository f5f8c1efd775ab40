#ifndef CABOUTDIALOG_H
#define CABOUTDIALOG_H

#include <QDialog>
#include <QScopedPointer>

namespace Ui {
class CAboutDialog;
}

// The product logo, name, version with revision and build numbers, and the
// copyright line, in a modeless dialog of fixed size.
class CAboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CAboutDialog(QWidget *parent = nullptr);
    ~CAboutDialog() override;

    // The year that ends the copyright line.
    static int copyrightYear();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QScopedPointer<Ui::CAboutDialog> ui;
    QString mVersionText;
    bool mVersionCompleted = false;
};

#endif // CABOUTDIALOG_H
