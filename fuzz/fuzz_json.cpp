// The JSON reader of the web API's answers.
#include "fuzzsupport.h"
#include "network/jsonparser.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Json::ParseError error;
    Json::Parser(QString::fromUtf8(FuzzSupport::bytes(data, size))).parse(&error);
    return 0;
}
