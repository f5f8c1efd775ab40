#ifndef XEP0280CLIENTSTREAM_P_H
#define XEP0280CLIENTSTREAM_P_H

#include <QString>

#include "xmpp/xep0280clientstream.h"

class XEP0280ClientStreamPrivate
{
    Q_DECLARE_PUBLIC(XEP0280ClientStream)
public:
    explicit XEP0280ClientStreamPrivate(XEP0280ClientStream *q);

    void requestFeatures();
    void enableCarbons();
    void disableCarbons();
    static XEP0280ClientStream::XEP0280Features parseFeatures(const QDomElement &iq);
    void _q_reset();

    QString discoInfoId;
    QString enableId;
    XEP0280ClientStream *q_ptr;
};

#endif // XEP0280CLIENTSTREAM_P_H
