#ifndef CXMPPSTREAMFEATURES_H
#define CXMPPSTREAMFEATURES_H

#include <QDebug>
#include <QString>

class QDomElement;

// What the server's stream features say about STARTTLS.
class CXmppStreamFeatures
{
public:
    enum Kind { Disabled = 0, Enabled = 1, Required = 2 };

    explicit CXmppStreamFeatures(const QDomElement &element);

    Kind starttls() const { return m_starttls; }

    static bool isFeatures(const QDomElement &element);
    // The first child named name: Disabled when missing or, with ns given,
    // in another namespace; Required with a "required" child; else Enabled.
    static Kind featureKind(const QDomElement &element, const QString &name, const QString &ns);

private:
    Kind m_starttls;
};

QDebug operator<<(QDebug debug, CXmppStreamFeatures::Kind kind);

#endif // CXMPPSTREAMFEATURES_H
