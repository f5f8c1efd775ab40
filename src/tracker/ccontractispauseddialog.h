#ifndef CCONTRACTISPAUSEDDIALOG_H
#define CCONTRACTISPAUSEDDIALOG_H

#include <QDialog>
#include <QScopedPointer>

namespace Ui {
class ContractIsPausedDialog;
}

// Tells the user why tracking did not start on a paused contract.
class CContractIsPausedDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CContractIsPausedDialog(QWidget *parent = nullptr);
    ~CContractIsPausedDialog() override;

    QString infoText() const;
    // Shows the message without blocking: in the one open dialog, or in a
    // new one (no parent, deleted when closed) when none is open.
    static CContractIsPausedDialog *showMessage(const QString &message);

public slots:
    void set_info_text(const QString &text);

private:
    QScopedPointer<Ui::ContractIsPausedDialog> ui;
};

#endif // CCONTRACTISPAUSEDDIALOG_H
