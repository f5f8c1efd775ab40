#ifndef CXMPPSNAPSHOT_H
#define CXMPPSNAPSHOT_H

#include <QDomElement>
#include <QMap>
#include <QMetaType>
#include <QString>

// A team member's latest activity snapshot pushed by the service account:
// the "snapshot" element flattened into tag-to-text maps.
class CXmppSnapshot
{
public:
    // Empty unless element is a "snapshot" element.
    explicit CXmppSnapshot(const QDomElement &element = QDomElement());

    // Direct children with non-empty text (a "user" child too, its texts run together).
    QMap<QString, QString> data() const { return m_data; }
    // Children of the first "user" child, empty texts included.
    QMap<QString, QString> userData() const { return m_userData; }
    bool isEmpty() const { return m_data.isEmpty() && m_userData.isEmpty(); }

private:
    QMap<QString, QString> m_data;
    QMap<QString, QString> m_userData;
};

Q_DECLARE_METATYPE(CXmppSnapshot)

#endif // CXMPPSNAPSHOT_H
