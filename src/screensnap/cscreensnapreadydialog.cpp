#include "cscreensnapreadydialog.h"

#include "account/ccompaniesmodel.h"
#include "account/cuserdata.h"
#include "core/csettingsv2ro.h"
#include "core/formhelpers.h"
#include "core/guardeddialog.h"
#include "core/trace.h"
#include "screensnap/cgetpassworddialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QVBoxLayout>

CScreensnapReadyDialog::CScreensnapReadyDialog(QWidget *parent)
    : QDialog(parent)
    , mpTeams(new CCompaniesModel(this))
{
    buildForm();
    connect(mpSetPassword, &QPushButton::clicked, this, &CScreensnapReadyDialog::handleSetPasswordRequest);
    connect(mpExit, &QPushButton::clicked, this, &CScreensnapReadyDialog::exitRequested);
    connect(mpExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(mpTeamCombo, QOverload<int>::of(&QComboBox::activated), this,
            &CScreensnapReadyDialog::handleTeamActivated);
    mpTeamCombo->setModel(mpTeams);
    applyInitialPermissions();
}

CScreensnapReadyDialog::~CScreensnapReadyDialog() = default;

void CScreensnapReadyDialog::buildForm()
{
    setObjectName(QStringLiteral("CScreensnapReadyDialog"));
    mpCreatedBy = named(new QLabel(this), "label");
    mpCreatedOn = named(new QLabel(this), "label_2");
    mpTitleLabel = named(new QLabel(this), "label_3");
    mpUserInfo = named(new QLineEdit(this), "userInfoLineEdit");
    mpDateTime = named(new QLineEdit(this), "dateTimeLineEdit");
    mpTitle = named(new QLineEdit(this), "titleLineEdit");
    mpUserInfo->setReadOnly(true);
    mpDateTime->setReadOnly(true);
    mpDescriptionBox = named(new QGroupBox(this), "groupBox_2");
    mpDescription = named(new QTextEdit(mpDescriptionBox), "descriptionEdit");
    mpDescription->setMaximumHeight(91);
    mpPermissionsBox = named(new QGroupBox(this), "groupBox");
    mpPublic = named(new QRadioButton(mpPermissionsBox), "publicRadio");
    mpTeam = named(new QRadioButton(mpPermissionsBox), "teamRadio");
    mpPasswordRadio = named(new QRadioButton(mpPermissionsBox), "passwordRadio");
    mpPassword = named(new QLineEdit(mpPermissionsBox), "passwordLineEdit");
    mpSetPassword = named(new QPushButton(mpPermissionsBox), "setPasswordButton");
    mpPassword->setReadOnly(true);
    mpPassword->setEchoMode(QLineEdit::Password);
    mpTeam->setChecked(true);
    mpSetPassword->setEnabled(false);
    mpTeamLabel = named(new QLabel(this), "label_4");
    mpTeamCombo = named(new QComboBox(this), "teamComboBox");
    mpUpload = named(new QPushButton(this), "uploadButton");
    mpExit = named(new QPushButton(this), "exitButton");
    mpDiscard = named(new QPushButton(this), "discardButton");
    for (QLineEdit *edit : {mpUserInfo, mpDateTime, mpTitle, mpPassword})
        edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto *info = new QGridLayout;
    info->addWidget(mpCreatedBy, 0, 0);
    info->addWidget(mpUserInfo, 0, 1);
    info->addWidget(mpCreatedOn, 1, 0);
    info->addWidget(mpDateTime, 1, 1);
    info->addWidget(mpTitleLabel, 2, 0);
    info->addWidget(mpTitle, 2, 1);
    grid->addLayout(info, 0, 0, 1, 3);
    auto *description = new QVBoxLayout(mpDescriptionBox);
    description->addWidget(mpDescription);
    grid->addWidget(mpDescriptionBox, 1, 0, 1, 3);
    auto *permissions = new QVBoxLayout(mpPermissionsBox);
    permissions->addWidget(mpPublic);
    permissions->addWidget(mpTeam);
    auto *passwordRow = new QHBoxLayout;
    passwordRow->addWidget(mpPasswordRadio);
    passwordRow->addWidget(mpPassword);
    passwordRow->addWidget(mpSetPassword);
    permissions->addLayout(passwordRow);
    grid->addWidget(mpPermissionsBox, 2, 0, 1, 3);
    auto *teamRow = new QHBoxLayout;
    teamRow->addWidget(mpTeamLabel);
    teamRow->addWidget(mpTeamCombo, 1);
    grid->addLayout(teamRow, 3, 0, 1, 3);
    grid->addWidget(mpUpload, 4, 0);
    grid->addWidget(mpExit, 4, 1);
    grid->addWidget(mpDiscard, 4, 2);

    QWidget::setTabOrder(mpUpload, mpExit);
    QWidget::setTabOrder(mpExit, mpDiscard);
    QWidget::setTabOrder(mpDiscard, mpTeamCombo);
    QWidget::setTabOrder(mpTeamCombo, mpDateTime);
    QWidget::setTabOrder(mpDateTime, mpTitle);
    QWidget::setTabOrder(mpTitle, mpPublic);
    QWidget::setTabOrder(mpPublic, mpTeam);
    QWidget::setTabOrder(mpTeam, mpPasswordRadio);
    QWidget::setTabOrder(mpPasswordRadio, mpPassword);
    QWidget::setTabOrder(mpPassword, mpSetPassword);
    QWidget::setTabOrder(mpSetPassword, mpDescription);
    QWidget::setTabOrder(mpDescription, mpUserInfo);

    connect(mpUpload, &QPushButton::clicked, this, &CScreensnapReadyDialog::accept);
    connect(mpDiscard, &QPushButton::clicked, this, &QDialog::reject);
    connect(mpPasswordRadio, &QRadioButton::toggled, mpSetPassword, &QWidget::setEnabled);
    retranslate();
    // Return in a line is Upload: left to itself the toolkit makes the
    // button after the focused one (Exit) the default, and Return in the
    // title would throw the picture away.
    mpUpload->setDefault(true);
    // The first of the tab order: the bare letter shortcuts work at once.
    mpUpload->setFocus();
    resize(391, 448);
}

void CScreensnapReadyDialog::retranslate()
{
    setWindowTitle(tr("Screensnap is ready - Zirko screensnap"));
    mpCreatedBy->setText(tr("Created by:"));
    mpCreatedOn->setText(tr("Created on:"));
    mpTitleLabel->setText(tr("Title:"));
    mpUserInfo->setToolTip(tr("screensnap creator"));
    mpDateTime->setToolTip(tr("creation time"));
    mpTitle->setToolTip(tr("screensnap title"));
    mpDescriptionBox->setTitle(tr("Description"));
    mpDescription->setToolTip(tr("screensnap description"));
    mpPermissionsBox->setTitle(tr("Permissions"));
    mpPermissionsBox->setToolTip(tr("screensnap view permissions"));
    mpPublic->setText(tr("Public"));
    mpPublic->setToolTip(tr("screensnap can view anyone"));
    mpTeam->setText(tr("Team    "));
    mpTeam->setToolTip(tr("screensnap can view team members only"));
    mpPasswordRadio->setText(tr("Password"));
    mpPasswordRadio->setToolTip(tr("for view of screensnap required the password"));
    mpPassword->setToolTip(tr("your password"));
    mpSetPassword->setText(tr("Set..."));
    mpSetPassword->setToolTip(tr("setup password"));
    mpTeamLabel->setText(tr("Team:"));
    mpTeamCombo->setToolTip(tr("select team"));
    mpUpload->setText(tr("&Upload..."));
    mpUpload->setToolTip(tr("Upload screensnap (U)"));
    mpUpload->setShortcut(QKeySequence(tr("U")));
    mpExit->setText(tr("E&xit"));
    mpExit->setToolTip(tr("Exit (X)"));
    mpExit->setShortcut(QKeySequence(tr("X")));
    mpDiscard->setText(tr("&Cancel"));
    mpDiscard->setToolTip(tr("Cancel (C)"));
    mpDiscard->setShortcut(QKeySequence(tr("C")));
}

void CScreensnapReadyDialog::applyInitialPermissions()
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("Screensnap"));
    if (settings.value(QStringLiteral("setupPermissions"), true).toBool()) {
        // The display text the preferences page stores, compared exactly.
        const QString stored = settings.value(QStringLiteral("currentPermissions"), QStringLiteral("Public")).toString();
        if (stored == tr("Public"))
            mpPublic->setChecked(true);
        else if (stored == tr("Team"))
            mpTeam->setChecked(true);
        else if (stored == tr("Password"))
            mpPasswordRadio->setChecked(true);
    }
    settings.endGroup();
}

void CScreensnapReadyDialog::setCompanies(const QList<CTeam> &teams)
{
    mpTeamCombo->clear();
    mpTeams->setCompanies(teams);
    mpTeamCombo->setCurrentIndex(0);
    selectTeam(CUserData::currentCompany());
}

void CScreensnapReadyDialog::setTitle(const QString &title)
{
    mpTitle->setText(title);
}

void CScreensnapReadyDialog::setPixmap(const QPixmap &pixmap)
{
    mPixmap = pixmap;
}

void CScreensnapReadyDialog::selectTeam(const CTeam &team)
{
    const QModelIndex index = mpTeams->indexOf(team.id());
    if (index.isValid())
        mpTeamCombo->setCurrentIndex(index.row());
}

CTeam CScreensnapReadyDialog::selectedTeam() const
{
    bool ok = false;
    const CTeam team = mpTeams->at(mpTeamCombo->currentIndex(), &ok);
    if (!ok) {
        qDebug() << Z_FUNC << ": could not get current team";
        return CTeam();
    }
    return team;
}

void CScreensnapReadyDialog::handleTeamActivated(int)
{
    emit currentTeamChanged(selectedTeam());
}

void CScreensnapReadyDialog::handleSetPasswordRequest()
{
    GuardedDialog<CGetPasswordDialog> dialog(new CGetPasswordDialog(this));
    if (dialog.exec())
        mpPassword->setText(dialog->password());
}

void CScreensnapReadyDialog::accept()
{
    if (CGetPasswordDialog::refuseEmptyPassword(this, mpPasswordRadio->isChecked(), mpPassword->text()))
        return;
    // The team the user sees is the team the picture goes to; the current
    // company only when the combo shows none.
    QString teamId = selectedTeam().id();
    if (teamId.isEmpty())
        teamId = CUserData::currentCompany().id();
    qDebug() << Z_FUNC << ": at [1] team" << teamId << "shown" << mpTeamCombo->currentText();
    CPermissions permissions(CPermissions::Public);
    if (mpTeam->isChecked()) {
        permissions.setType(CPermissions::Team);
    } else if (mpPasswordRadio->isChecked()) {
        permissions.setType(CPermissions::Password);
        permissions.setPassword(mpPassword->text());
    }
    emit uploadRequest(mPixmap, mpTitle->text(), mpDescription->toPlainText(), permissions, teamId);
    QDialog::accept();
}

void CScreensnapReadyDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    setFixedSize(size());
    mpUserInfo->setText(CUserData::userName());
    mpDateTime->setText(QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss")));
}

void CScreensnapReadyDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}
