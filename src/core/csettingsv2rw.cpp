#include "core/csettingsv2rw.h"
#include "core/configv2.h"
#include "core/csettingsv2_p.h"
#include "core/trace.h"

#include <QSettings>

CSettingsV2RW::CSettingsV2RW()
    : CSettingsV2(false)
{
}

CSettingsV2RW::~CSettingsV2RW()
{
    sync();
}

void CSettingsV2RW::setValue(const QString &key, const QVariant &value)
{
    Q_D(CSettingsV2);
    CMemorySettings &tree = d->treeFor(key);
    tree.setValue(key, value);
    (&tree == &d->passwords ? d->passwordsWritten : d->userWritten).insert(tree.fullKey(key));
}

void CSettingsV2RW::remove(const QString &key)
{
    Q_D(CSettingsV2);
    CMemorySettings &tree = d->treeFor(key);
    const QString fullKey = tree.fullKey(key);
    if (key.trimmed().isEmpty() || fullKey.isEmpty() || fullKey == tree.group()) {
        qWarning() << Z_FUNC << ": refused to remove an empty key in group" << tree.group();
        return;
    }
    tree.remove(key);
    (&tree == &d->passwords ? d->passwordsWritten : d->userWritten).insert(fullKey);
}

QString CSettingsV2RW::importedKey()
{
    return QStringLiteral("Zirko/olderSettingsImported");
}

void CSettingsV2RW::sync()
{
    Q_D(CSettingsV2);
    d->resetGroups();
    ConfigV2::instance()->writeBack(d->user.values(), d->userWritten,
                                    d->passwords.values(), d->passwordsWritten);
}

void CSettingsV2RW::import(QSettings &older)
{
    Q_D(CSettingsV2);
    while (!older.group().isEmpty())
        older.endGroup();
    const QStringList keys = older.allKeys();
    if (keys.isEmpty()) {
        qDebug() << Z_FUNC << ": at [0.1] return";
        return;
    }
    d->resetGroups();
    if (d->user.value(importedKey()).toBool()) {
        qDebug() << Z_FUNC << ": at [0.3] return, imported before";
        return;
    }
    // The marker is stored either way: a password file that holds keys shows
    // that this folder was set up (and the import considered) before.
    d->user.setValue(importedKey(), true);
    d->userWritten.insert(importedKey());
    if (!d->passwords.values().isEmpty()) {
        qDebug() << Z_FUNC << ": at [0.2] return";
        return;
    }

    const ConfigV2::Values olderDefaults = ConfigV2::readAll(ConfigV2::olderDefaultsFileName());
    int imported = 0;
    for (const QString &key : keys) {
        const QVariant value = older.value(key, QVariant());
        if (value == olderDefaults.value(key))
            continue;
        CMemorySettings &tree = d->treeFor(key);
        tree.setValue(key, value);
        (&tree == &d->passwords ? d->passwordsWritten : d->userWritten).insert(key);
        ++imported;
    }
    qDebug() << Z_FUNC << ": at [1] imported" << imported << "of" << keys.size() << "keys";
}
