#include "czirkotools.h"

#include "network/cteam.h"
#include "account/cuserdata.h"
#include "shared/czirkoservice.h"

#include <QAction>

CZirkoTools::CZirkoTools(QObject *parent)
    : QObject(parent)
{
    const QList<QPair<QString, void (CZirkoTools::*)()>> entries{
        {tr("Work diary"), &CZirkoTools::showWorkDiary},   {tr("Timelogs"), &CZirkoTools::showTimelogs},
        {tr("Reports"), &CZirkoTools::showReports},        {tr("Message center"), &CZirkoTools::showMessageCenter},
        {tr("Profile"), &CZirkoTools::showProfile}};
    for (const auto &entry : entries) {
        auto *action = new QAction(entry.first, this);
        connect(action, &QAction::triggered, this, entry.second);
        mActions << action;
    }
}

void CZirkoTools::showWorkDiary()
{
    CZirkoService::openWorkDiary(CUserData::currentCompany().id(), CUserData::userId());
}

void CZirkoTools::showTimelogs()
{
    CZirkoService::openTimelogs();
}

void CZirkoTools::showReports()
{
    CZirkoService::openReports();
}

void CZirkoTools::showMessageCenter()
{
    CZirkoService::openMessageCenter();
}

void CZirkoTools::showProfile()
{
    CZirkoService::openProfile();
}
