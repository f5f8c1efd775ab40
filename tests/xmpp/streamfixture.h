#ifndef STREAMFIXTURE_H
#define STREAMFIXTURE_H

#include <QDomElement>
#include <QSignalSpy>
#include <QStringList>

#include "xmpp/cxmpppinger.h"
#include "xmpp/xep0280clientstream.h"

// The chat stream as the tests drive it: the real stream, which also notes
// the tag of every element it dispatches, and which can be told that the
// connection has no TCP keep-alive (so that the pinger watches it).
class RecordingStream : public XEP0280ClientStream
{
public:
    explicit RecordingStream(QObject *parent = nullptr)
        : XEP0280ClientStream(parent)
    {
    }

    QStringList dispatched;
    bool keepAlive = true;

protected:
    void processStanza(const QDomElement &element) override
    {
        dispatched << element.tagName();
        XEP0280ClientStream::processStanza(element);
    }
    bool useTcpKeepAlive() const override { return keepAlive && XEP0280ClientStream::useTcpKeepAlive(); }
};

// Every signal of a stream, counted.
struct StreamSpies
{
    explicit StreamSpies(CXmppStream *stream)
        : connected(stream, &CXmppStream::connected)
        , disconnected(stream, &CXmppStream::disconnected)
        , networkError(stream, &CXmppStream::networkError)
        , timeoutExpired(stream, &CXmppStream::timeoutExpired)
        , messages(stream, &CXmppStream::messageReceived)
        , presences(stream, &CXmppStream::presenceReceived)
        , chatStates(stream, &CXmppStream::chatStateReceived)
        , snapshots(stream, &CXmppStream::snapshotReceived)
        , errors(stream, &CXmppStream::xmppError)
        , rosters(stream, SIGNAL(rosterReceived(CXmppRosterIq)))
    {
    }
    QSignalSpy connected, disconnected, networkError, timeoutExpired, messages, presences, chatStates, snapshots,
        errors, rosters;
};

#endif // STREAMFIXTURE_H
