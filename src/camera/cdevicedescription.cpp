#include "cdevicedescription.h"

CDeviceDescription::CDeviceDescription()
{
    ensureRegistered();
}

CDeviceDescription::CDeviceDescription(const QString &name, const QString &path, const QString &description)
    : m_name(name), m_path(path), m_description(description)
{
    ensureRegistered();
}

CDeviceDescription::CDeviceDescription(const CDeviceDescription &other)
    : m_name(other.m_name), m_path(other.m_path), m_description(other.m_description)
{
    ensureRegistered();
}

void CDeviceDescription::ensureRegistered()
{
    if (QMetaType::type("CDeviceDescription") == QMetaType::UnknownType)
        qRegisterMetaType<CDeviceDescription>("CDeviceDescription");
}

CDeviceDescription CDeviceDescription::fromSetting(const QVariant &value, const QString &key)
{
    if (!value.isValid())
        return CDeviceDescription();
    if (value.userType() != qMetaTypeId<CDeviceDescription>()) {
        qWarning().noquote() << QStringLiteral("CDeviceDescription: %1 holds a %2, not a camera; ignored")
                                    .arg(key, QString::fromLatin1(value.typeName()));
        return CDeviceDescription();
    }
    return value.value<CDeviceDescription>();
}

// Stream form: path, name, description.
QDataStream &operator<<(QDataStream &out, const CDeviceDescription &d)
{
    return out << d.m_path << d.m_name << d.m_description;
}

QDataStream &operator>>(QDataStream &in, CDeviceDescription &d)
{
    return in >> d.m_path >> d.m_name >> d.m_description;
}

QDebug operator<<(QDebug debug, const CDeviceDescription &d)
{
    QDebugStateSaver saver(debug);
    debug.nospace().noquote() << "CDeviceDescription ( " << d.deviceName() << " " << d.path() << " "
                              << d.description() << " )";
    return debug;
}
