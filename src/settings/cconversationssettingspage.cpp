#include "cconversationssettingspage.h"
#include "ui_cconversationssettingspage.h"

#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "core/trace.h"

namespace {
const QString Group = QStringLiteral("Conversations");
const QString LoadHistory = QStringLiteral("loadHistory");
const QString CtrlEnterAction = QStringLiteral("Ctrl_Enter_action");
const QString ConversationView = QStringLiteral("conversationView");
const QString InsertNewLine = QStringLiteral("insertNewLine");
const QString SendsTypedMessage = QStringLiteral("sendsTypedMessage");
const QString Windows = QStringLiteral("windows");
const QString Tabs = QStringLiteral("tabs");
} // namespace

CConversationsSettingsPage::CConversationsSettingsPage(QWidget *parent)
    : CSettingsPage(parent)
    , ui(new Ui::CConversationsSettingsPage)
{
    ui->setupUi(this);
    readSettings(false);
}

CConversationsSettingsPage::~CConversationsSettingsPage() = default;

void CConversationsSettingsPage::readSettings(bool defaults)
{
    CSettingsV2RO settings(defaults);
    settings.beginGroup(Group);
    ui->loadHistoryCheck->setChecked(storedBool(settings, LoadHistory));
    // An unknown text leaves its buttons as they are.
    const QString action = settings.value(CtrlEnterAction).toString();
    if (action == InsertNewLine)
        ui->insertNewLineButton->setChecked(true);
    else if (action == SendsTypedMessage)
        ui->sendMessageButton->setChecked(true);
    const QString view = settings.value(ConversationView).toString();
    if (view == Windows)
        ui->separateButton->setChecked(true);
    else if (view == Tabs)
        ui->useTabsButton->setChecked(true);
    qDebug() << Z_FUNC << ": at [1] defaults ==" << defaults << "action ==" << action << "view ==" << view;
}

void CConversationsSettingsPage::writeSettings()
{
    CSettingsV2RW settings;
    settings.beginGroup(Group);
    settings.setValue(LoadHistory, ui->loadHistoryCheck->isChecked());
    settings.setValue(CtrlEnterAction, ui->sendMessageButton->isChecked() ? SendsTypedMessage : InsertNewLine);
    settings.setValue(ConversationView, ui->useTabsButton->isChecked() ? Tabs : Windows);
}
