#ifndef CDEVICEDESCRIPTION_H
#define CDEVICEDESCRIPTION_H

#include <QDataStream>
#include <QDebug>
#include <QMetaType>
#include <QString>
#include <QVariant>

// A camera device: the driver's card name, its device node and the text shown
// to the user ("USB Camera (/dev/video0)"). Stored as a settings value, so the
// type registers itself with the meta-type system whenever one is made.
class CDeviceDescription
{
public:
    CDeviceDescription();
    CDeviceDescription(const QString &name, const QString &path, const QString &description);
    CDeviceDescription(const CDeviceDescription &other);
    CDeviceDescription &operator=(const CDeviceDescription &other) = default;

    QString deviceName() const { return m_name; }
    QString path() const { return m_path; }
    QString description() const { return m_description; }
    bool isEmpty() const { return m_name.isEmpty() && m_path.isEmpty() && m_description.isEmpty(); }

    // A description stored as a settings value; empty for a missing value,
    // and for a value of another type (with a warning naming the key; the
    // stored value is left as it is).
    static CDeviceDescription fromSetting(const QVariant &value, const QString &key);

    friend QDataStream &operator<<(QDataStream &out, const CDeviceDescription &d);
    friend QDataStream &operator>>(QDataStream &in, CDeviceDescription &d);

private:
    static void ensureRegistered();

    QString m_name;
    QString m_path;
    QString m_description;
};

QDebug operator<<(QDebug debug, const CDeviceDescription &d);

Q_DECLARE_METATYPE(CDeviceDescription)

#endif // CDEVICEDESCRIPTION_H
