// The chat stanza readers: every top-level element and its children read as
// presence, message (with carbons), chat state, error, roster and snapshot,
// then copied and written back; the raw text also as an address and stamps.
// The same bytes also go through the stream's reader after a stream header,
// in reads whose size the first byte picks, and each element it hands on is
// read the same way.
#include "fuzzsupport.h"
#include "xmpp/cxmppchatstate.h"
#include "xmpp/cxmpperror.h"
#include "xmpp/cxmpppresence.h"
#include "xmpp/cxmpprosteriq.h"
#include "xmpp/cxmppsnapshot.h"
#include "xmpp/cxmppstreamreader.h"

#include <QDomDocument>
#include <QXmlStreamReader>

namespace {
// The stream bounds the depth of what it hands on; the DOM would recurse
// once per level.
bool shallow(const QByteArray &bytes, int limit)
{
    QXmlStreamReader reader(bytes);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > limit)
            return false;
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return !reader.hasError();
}

void readStanza(const QDomElement &element, const CXmppJid &own)
{
    CXmppPresence presence;
    if (presence.parse(element)) {
        const CXmppPresence copy(presence);
        (void)copy.isOnline();
        (void)copy.toByteArray();
    }
    CXmppMessage message;
    if (message.parse(element, own)) {
        const CXmppMessage copy(message);
        (void)copy.toByteArray();
    }
    CXmppChatState chatState;
    if (chatState.parse(element)) {
        const CXmppChatState copy(chatState);
        (void)copy.toByteArray();
    }
    CXmppError error;
    if (error.parse(element)) {
        const CXmppError copy(error);
        (void)copy.toTraceBytes();
    }
    (void)CXmppIq::iqType(element);
    CXmppRosterIq roster;
    roster.parseItems(element.firstChildElement(QStringLiteral("query")));
    (void)CXmppRosterIq(roster).items();
    (void)CXmppSnapshot(element.firstChildElement()).data();
    (void)CXmppSnapshot(element).userData();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    const QString text = QString::fromUtf8(bytes);
    (void)CXmppJid(text).full();
    (void)XmppDelayedStanza::dateTimeFromStringXep0082(text);
    (void)XmppDelayedStanza::dateTimeFromStringXep0091(text);

    const CXmppJid own(QStringLiteral("alice@chat.example.com/TeamRoomClientOnbox"));
    {
        CXmppStreamReader reader;
        QList<QDomElement> elements;
        reader.feed("<?xml version='1.0'?><stream:stream xmlns='jabber:client' "
                    "xmlns:stream='http://etherx.jabber.org/streams' id='f1' version='1.0'>",
                    &elements);
        const int piece = size ? data[0] % 64 + 1 : 1;
        for (int i = 0; i < bytes.size() && reader.status() == CXmppStreamReader::Reading; i += piece)
            reader.feed(bytes.mid(i, piece), &elements);
        for (const QDomElement &element : qAsConst(elements))
            readStanza(element, own);
    }

    if (!shallow(bytes, 64))
        return 0;
    QDomDocument document;
    if (!document.setContent(bytes, true))
        return 0;
    const QDomElement root = document.documentElement();
    readStanza(root, own);
    for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        readStanza(child, own);
    return 0;
}
