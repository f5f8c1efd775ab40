// One conversation file of the older client inside a chat/<jid>/ tree: its
// start time and its lines copied into the history.
#include "fuzzsupport.h"
#include "account/cuserdata.h"
#include "core/czirko.h"
#include "teamroom/history/chistoryimportthread.h"

#include <QDir>
#include <QFileInfo>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::init(argc, argv);
    CUserData::setUserIdReceived(QStringLiteral("fuzz"));
    CUserData::setUserName(QStringLiteral("Bo"));
    CZirko::createLocations();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzSupport::writeFile(QStringLiteral("chat/bob@x.org/f1"), FuzzSupport::bytes(data, size));

    CHistoryImportThread probe;
    CFilenameDate1 item;
    item.fileName = path;
    probe.compute_timestamp(item);

    // Every other input starts from an empty history; the others meet the
    // conversation the last one left, as a second import does.
    if (size % 2)
        QDir(CZirko::location(CZirko::ChatHistoryLocation) + QStringLiteral("/bob@x.org")).removeRecursively();
    CHistoryImportThread import;
    import.setLocation(QFileInfo(path).absoluteDir().absolutePath() + QStringLiteral("/.."));
    import.start();
    import.wait();
    return 0;
}
