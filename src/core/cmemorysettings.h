#ifndef CMEMORYSETTINGS_H
#define CMEMORYSETTINGS_H

#include "core/configv2.h"

#include <QStringList>
#include <QVector>

// One layer of a settings view: values by full key ("Advanced/General/
// loggingOn") and the current group, in the manner of the toolkit's
// settings object but held in memory only. Copies share storage until
// written.
class CMemorySettings
{
public:
    CMemorySettings() = default;
    explicit CMemorySettings(const ConfigV2::Values &values);

    QString group() const { return m_group; }
    // Each endGroup() undoes exactly its beginGroup(), also one that added
    // nothing ("") or several levels ("a/b").
    void beginGroup(const QString &prefix);
    void endGroup();
    void resetGroup();

    // Group + "/" + name (the name alone at the root), without stray "/".
    QString fullKey(const QString &name) const;

    QVariant value(const QString &name) const;
    bool contains(const QString &name) const;
    void setValue(const QString &name, const QVariant &value);
    void remove(const QString &name);

    QStringList childKeys() const;
    QStringList childGroups() const;

    const ConfigV2::Values &values() const { return m_values; }

private:
    ConfigV2::Values m_values;
    QString m_group;
    QVector<int> m_groupLengths; // m_group's length before each beginGroup()
};

#endif // CMEMORYSETTINGS_H
