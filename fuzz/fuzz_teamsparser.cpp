// The team list of a sign-in answer ("name":id, ...): whatever the text, the
// reader ends, and a team with an id always has a name to show.
#include "account/cteamsparser.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(FuzzSupport::bytes(data, size));
    CTeamsParser parser;
    for (const CTeam &team : parser.parse(text)) {
        if (team.name().isEmpty() && !team.id().isEmpty())
            qFatal("a team without a name");
    }
    return 0;
}
