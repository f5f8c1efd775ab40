// The previous-memos file as the memo dialog loads it, then written back.
#include "fuzzsupport.h"
#include "tasks/cpreviousmemosmodel.h"
#include "account/cuserdata.h"
#include "core/czirko.h"

#include <QFile>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::init(argc, argv);
    CUserData::setUserIdReceived(QStringLiteral("fuzz"));
    CZirko::createLocations();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QFile file(CPreviousMemosModel::fileName());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(FuzzSupport::bytes(data, size));
    file.close();

    CPreviousMemosModel model;
    model.loadPreviousMemos();
    for (int row = 0; row < model.rowCount(); ++row)
        model.data(model.index(row), Qt::DisplayRole);
    model.appendMemo(QStringLiteral("fuzz"), CTask());
    return 0; // the model writes the file back as it goes
}
