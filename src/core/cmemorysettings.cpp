#include "core/cmemorysettings.h"

namespace {

QString normalized(const QString &path)
{
    if (!path.startsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('/'))
        && !path.contains(QLatin1String("//")))
        return path;
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

} // namespace

CMemorySettings::CMemorySettings(const ConfigV2::Values &values)
    : m_values(values)
{
}

void CMemorySettings::beginGroup(const QString &prefix)
{
    m_groupLengths.append(m_group.size());
    const QString name = normalized(prefix);
    if (name.isEmpty())
        return;
    m_group = m_group.isEmpty() ? name : m_group + QLatin1Char('/') + name;
}

void CMemorySettings::endGroup()
{
    if (m_groupLengths.isEmpty())
        return;
    m_group.truncate(m_groupLengths.takeLast());
}

void CMemorySettings::resetGroup()
{
    m_group.clear();
    m_groupLengths.clear();
}

QString CMemorySettings::fullKey(const QString &name) const
{
    const QString key = normalized(name);
    if (m_group.isEmpty())
        return key;
    if (key.isEmpty())
        return m_group;
    return m_group + QLatin1Char('/') + key;
}

QVariant CMemorySettings::value(const QString &name) const
{
    return m_values.value(fullKey(name));
}

bool CMemorySettings::contains(const QString &name) const
{
    return m_values.contains(fullKey(name));
}

void CMemorySettings::setValue(const QString &name, const QVariant &value)
{
    m_values.insert(fullKey(name), value);
}

void CMemorySettings::remove(const QString &name)
{
    m_values.remove(fullKey(name));
}

QStringList CMemorySettings::childKeys() const
{
    QStringList keys;
    const QString prefix = m_group.isEmpty() ? QString() : m_group + QLatin1Char('/');
    for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it) {
        if (!it.key().startsWith(prefix))
            continue;
        const QString rest = it.key().mid(prefix.size());
        if (!rest.isEmpty() && !rest.contains(QLatin1Char('/')))
            keys.append(rest);
    }
    return keys;
}

QStringList CMemorySettings::childGroups() const
{
    QStringList groups;
    const QString prefix = m_group.isEmpty() ? QString() : m_group + QLatin1Char('/');
    for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it) {
        if (!it.key().startsWith(prefix))
            continue;
        const QString rest = it.key().mid(prefix.size());
        const int cut = rest.indexOf(QLatin1Char('/'));
        if (cut > 0 && !groups.contains(rest.left(cut)))
            groups.append(rest.left(cut));
    }
    return groups;
}
