#ifndef CTOVANISETTINGS_H
#define CTOVANISETTINGS_H

#include "tasks/cmemo.h"

#include <QList>
#include <QScopedPointer>
#include <QVariant>

class CTovaniSettingsPrivate;

// Reader of the older desktop client's "config" file (key=value lines with
// Base64 previous memos). Reading the file replaces the stored previous
// memos with the older client's; importTovaniConfig() maps its settings
// into the settings store.
class CTovaniSettings
{
public:
    explicit CTovaniSettings(const QString &fileName);
    ~CTovaniSettings();

    static QString configPath();

    QVariant value(const QString &key) const;
    QList<CMemo> memos() const;
    bool importTovaniConfig();

private:
    Q_DISABLE_COPY(CTovaniSettings)
    Q_DECLARE_PRIVATE(CTovaniSettings)
    QScopedPointer<CTovaniSettingsPrivate> d_ptr;
};

#endif // CTOVANISETTINGS_H
