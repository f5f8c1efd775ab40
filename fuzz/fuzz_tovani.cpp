// The older client's config file: reading (values and memos) and the import.
#include "fuzzsupport.h"
#include "tasks/ctovanisettings.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzSupport::writeFile(QStringLiteral("tovani/config"), FuzzSupport::bytes(data, size));
    CTovaniSettings older(path);
    older.importTovaniConfig();
    return 0;
}
