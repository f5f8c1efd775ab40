#include "cverifygrabbers.h"
#include "ui_cverifygrabbers.h"

#include "core/cgivenupthreads.h"
#include "core/imagehelpers.h"
#include "network/cnetworkconfig.h"
#include "shared/czirkoservice.h"
#include "tracker/xihook.h"

CVerifyGrabbers::CVerifyGrabbers(QWidget *parent)
    : QWidget(parent, Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint)
    , ui(new Ui::VerifyGrabbers)
    , mpHook(new XIHook())
{
    ui->setupUi(this);
    connect(ui->pb_close, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->pb_help, &QPushButton::clicked, this, &CVerifyGrabbers::handle_help);
    connect(ui->label, &QLabel::linkActivated, this, &CVerifyGrabbers::handle_link_activated);
    connect(mpHook, &XIHook::keyboardEvent, this, &CVerifyGrabbers::handle_keyb_xi2_event);
    connect(mpHook, &XIHook::mouseEvent, this, &CVerifyGrabbers::handle_mouse_xi2_event);
    mpHook->start(QThread::InheritPriority);
}

CVerifyGrabbers::~CVerifyGrabbers()
{
    if (mpHook) {
        // It wakes at once when told; the wait still shares the end of the
        // program's one bound when the window goes with the program.
        mpHook->disconnect(this);
        mpHook->stop();
        CGivenUpThreads::deleteOrGiveUp(mpHook, "the input reader");
    }
    delete ui;
}

void CVerifyGrabbers::handle_help()
{
    CZirkoService::openUrl(QUrl(CNetworkConfig::path(CNetworkConfig::HelpPath)));
}

void CVerifyGrabbers::handle_mouse_xi2_event()
{
    ui->mousePixmapLabel->setPixmap(resourcePixmap(QStringLiteral("tick.png")));
    ui->mouseEvents->setText(QString::number(++mMouseEvents));
}

void CVerifyGrabbers::handle_keyb_xi2_event()
{
    ui->kbdPixmapLabel->setPixmap(resourcePixmap(QStringLiteral("tick.png")));
    ui->kebEvents->setText(QString::number(++mKeyboardEvents));
}

void CVerifyGrabbers::handle_link_activated(const QString &link)
{
    CZirkoService::openUrl(QUrl(link));
}
