#ifndef CCACHEREMOVEDIALOG_H
#define CCACHEREMOVEDIALOG_H

#include <QDialog>
#include <QScopedPointer>

class CCacheModel;

namespace Ui {
class CCacheRemoveDialog;
}

// Shows the requests waiting in the offline cache per company, each with a
// check box, and deletes the checked companies' files on Ok. The cache is
// read again at every show.
class CCacheRemoveDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CCacheRemoveDialog(QWidget *parent = nullptr);
    ~CCacheRemoveDialog() override;

    CCacheModel *model() const { return mpModel; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QScopedPointer<Ui::CCacheRemoveDialog> ui;
    CCacheModel *mpModel;
};

#endif // CCACHEREMOVEDIALOG_H
