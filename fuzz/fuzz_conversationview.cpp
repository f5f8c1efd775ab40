// A partner's message shown in a conversation: rendered into the message
// view, its addresses linked, then searched and painted with a text that
// also comes from the input. First byte: find flags; the rest, split at
// the first NUL, is the search text and the message.
#include "fuzzsupport.h"
#include "account/cuserdata.h"
#include "core/czirko.h"
#include "shared/cdefaulthighlighter.h"
#include "teamroom/cmessageview.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initWithUser(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QTextDocument::FindFlags flags(data[0] & 7);
    const QByteArray rest = FuzzSupport::bytes(data + 1, size - 1);
    const int split = rest.indexOf('\0');
    const QString pattern = QString::fromUtf8(split < 0 ? QByteArray() : rest.left(split));
    const QString body = QString::fromUtf8(split < 0 ? rest : rest.mid(split + 1));

    static CMessageView view;
    view.clear();
    view.addMessage(body, pattern, data[0] & 8);
    view.handleHistoryLoadingFinished(body.toHtmlEscaped());
    view.findMatch(pattern, flags);
    view.hasNextMatch(pattern, flags);
    view.hasPreviousMatch(pattern, flags);
    view.selectNextMatch(pattern, flags);
    view.selectPreviousMatch(pattern, flags);
    view.setHigihlightedMatches(pattern, flags);
    view.document()->findChild<CDefaultHighlighter *>()->rehighlight();
    return 0;
}
