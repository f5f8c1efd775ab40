// The notification rules file as the roster view loads it, then one rule
// added and one removed, each of which writes the file back.
#include "fuzzsupport.h"
#include "account/cuserdata.h"
#include "core/czirko.h"
#include "teamroom/crostermodel.h"
#include "teamroom/crosternotificationmodel.h"

#include <QFile>
#include <QStandardItemModel>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::init(argc, argv);
    CUserData::setUserIdReceived(QStringLiteral("fuzz"));
    CZirko::createLocations();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QFile file(notificationsFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(FuzzSupport::bytes(data, size));
    file.close();

    QStandardItemModel roster;
    auto *row = new QStandardItem(QStringLiteral("Al"));
    row->setData(QStringLiteral("ab"), CRosterModel::UserIdRole);
    row->setData(4, CRosterModel::StatusRole);
    roster.appendRow(row);

    CRosterNotificationModel model;
    model.loadNotifications();
    for (const QString &id : model.userIds())
        model.notification(id);
    model.processNotifications(roster.index(0, 0));
    model.addNotification(roster.index(0, 0), CRosterNotification(CRosterNotification::SignsOn,
                                                                  CRosterNotification::PopupMessage, true));
    model.removeNotification(roster.index(0, 0));
    return 0;
}
