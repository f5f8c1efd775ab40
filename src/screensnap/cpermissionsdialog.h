#ifndef CPERMISSIONSDIALOG_H
#define CPERMISSIONSDIALOG_H

#include <QDialog>

#include "screensnap/cpermissions.h"

class QCheckBox;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Asks, before recent screensnaps go up again, who may open them and
// whether each local file is removed after the upload. Stores nothing; the
// caller presets it with setPermissions(), runs exec() and reads the two
// answers after an accept. The password is entered only through "Set";
// OK refuses Password with an empty password, as the ready dialog does.
class CPermissionsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CPermissionsDialog(QWidget *parent = nullptr);
    ~CPermissionsDialog() override;

    // Team, Password with the field's text, else Public (also with none
    // checked).
    CPermissions permissions() const;
    bool removeLocalCopy() const;

public slots:
    void setPermissions(const CPermissions &permissions);
    void setPassword();
    void accept() override;

private:
    QRadioButton *mpPublic;
    QRadioButton *mpTeam;
    QRadioButton *mpPassword;
    QLineEdit *mpPasswordEdit;
    QPushButton *mpSetPassword;
    QCheckBox *mpRemoveLocal;
    QDialogButtonBox *mpButtons;
};

#endif // CPERMISSIONSDIALOG_H
