#ifndef CGETPASSWORDDIALOG_H
#define CGETPASSWORDDIALOG_H

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

// Asks for a screensnap password twice. OK is enabled only while both
// entries are non-empty and equal (case counts). Callers run it with exec()
// and read password() only after it was accepted.
class CGetPasswordDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CGetPasswordDialog(QWidget *parent = nullptr);

    QString password() const;

    // When a password kind is chosen with an empty password, tells the user
    // so in a box over parent and answers true: the caller stays open.
    static bool refuseEmptyPassword(QWidget *parent, bool passwordChosen, const QString &password);

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void handleTextChanged(const QString &text);

private:
    void retranslate();

    QLabel *mpLabel;
    QLabel *mpConfirmLabel;
    QLineEdit *mpPassword;
    QLineEdit *mpConfirm;
    QDialogButtonBox *mpButtons;
};

#endif // CGETPASSWORDDIALOG_H
