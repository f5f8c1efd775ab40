#ifndef XEP0280CLIENTSTREAM_H
#define XEP0280CLIENTSTREAM_H

#include <QDebug>

#include "xmpp/cxmppclientstream.h"

class XEP0280ClientStreamPrivate;

// Message carbons (XEP-0280): after the log-in it asks the chat domain for
// its features and turns carbons on when offered, then requests the roster
// in every case, also when either request fails.
class XEP0280ClientStream : public CXmppClientStream
{
    Q_OBJECT
public:
    enum XEP0280Feature { NoFeature = 0, CarbonMessages = 1 };
    Q_DECLARE_FLAGS(XEP0280Features, XEP0280Feature)

    explicit XEP0280ClientStream(QObject *parent = nullptr);
    ~XEP0280ClientStream() override;

protected:
    void processAuthenticated() override;
    void processStanza(const QDomElement &element) override;

private:
    QScopedPointer<XEP0280ClientStreamPrivate> d_ptr;
    Q_DECLARE_PRIVATE(XEP0280ClientStream)
    Q_DISABLE_COPY(XEP0280ClientStream)

    Q_PRIVATE_SLOT(d_func(), void _q_reset())
};

Q_DECLARE_OPERATORS_FOR_FLAGS(XEP0280ClientStream::XEP0280Features)

QDebug operator<<(QDebug debug, XEP0280ClientStream::XEP0280Features features);

#endif // XEP0280CLIENTSTREAM_H
