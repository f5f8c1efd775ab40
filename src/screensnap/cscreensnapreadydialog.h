#ifndef CSCREENSNAPREADYDIALOG_H
#define CSCREENSNAPREADYDIALOG_H

#include <QDialog>
#include <QList>
#include <QPixmap>

#include "network/cteam.h"
#include "screensnap/cpermissions.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;
class CCompaniesModel;

// The last step between annotating a capture and uploading it: who made it
// and when, title, description, who may view it (public, team members or
// whoever knows a password) and the team. "Upload..." asks for the upload
// with the team the combo shows (the current company when it shows none),
// "Exit" leaves the editor without uploading, "Cancel" goes back to it.
// Upload is the default button: Return in a line never throws the picture
// away.
// The drawing window keeps one and reuses it: what the user typed stays.
class CScreensnapReadyDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CScreensnapReadyDialog(QWidget *parent = nullptr);
    ~CScreensnapReadyDialog() override;

    // The team of the combo's current row; empty when there is none.
    CTeam selectedTeam() const;

signals:
    void uploadRequest(const QPixmap &pixmap, const QString &title, const QString &description,
                       const CPermissions &permissions, const QString &teamId);
    void exitRequested();
    void currentTeamChanged(const CTeam &team);

public slots:
    void setCompanies(const QList<CTeam> &teams);
    void setTitle(const QString &title);
    void setPixmap(const QPixmap &pixmap);
    void selectTeam(const CTeam &team);
    void accept() override;
    void handleSetPasswordRequest();
    void handleTeamActivated(int row);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildForm();
    void retranslate();
    void applyInitialPermissions();

    QPixmap mPixmap;
    CCompaniesModel *mpTeams;
    QLabel *mpCreatedBy;
    QLabel *mpCreatedOn;
    QLabel *mpTitleLabel;
    QLabel *mpTeamLabel;
    QLineEdit *mpUserInfo;
    QLineEdit *mpDateTime;
    QLineEdit *mpTitle;
    QGroupBox *mpDescriptionBox;
    QTextEdit *mpDescription;
    QGroupBox *mpPermissionsBox;
    QRadioButton *mpPublic;
    QRadioButton *mpTeam;
    QRadioButton *mpPasswordRadio;
    QLineEdit *mpPassword;
    QPushButton *mpSetPassword;
    QComboBox *mpTeamCombo;
    QPushButton *mpUpload;
    QPushButton *mpExit;
    QPushButton *mpDiscard;
};

#endif // CSCREENSNAPREADYDIALOG_H
