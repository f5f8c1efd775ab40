#ifndef CCACHEREMOVEDIALOG_H
#define CCACHEREMOVEDIALOG_H

#include <QDialog>

class CCacheModel;
class QLabel;

// Lets the user delete the snapshots waiting in the offline cache.
//
// Stand-in: reads the cache at each show, says how many snapshots wait and
// deletes them all on Ok. The offline cache upload issue brings the form
// with one check box per company.
class CCacheRemoveDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CCacheRemoveDialog(QWidget *parent = nullptr);

    CCacheModel *model() const { return mpModel; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    CCacheModel *mpModel;
    QLabel *mpLabel;
};

#endif // CCACHEREMOVEDIALOG_H
