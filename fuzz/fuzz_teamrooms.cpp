// The team-room answers of the web API: the first byte chooses the list or a
// room, the rest is the body. A room read twice gives the same records.
#include "fuzzsupport.h"
#include "teamroom/crosterteamroom.h"
#include "teamroom/crosterteamroomsgetter.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QString text = QString::fromUtf8(FuzzSupport::bytes(data + 1, size - 1));
    if (data[0] % 2) {
        CRosterTeamRoomsGetter::parseTeamRooms(text);
        return 0;
    }
    CRosterTeamRoom room;
    room.parseSnapshots(text);
    const QList<CRosterSnapshot> first = room.snapshots();
    room.parseSnapshots(text);
    if (room.snapshots() != first)
        qFatal("a second read changed the records");
    return 0;
}
