#ifndef CSETTINGSV2RW_H
#define CSETTINGSV2RW_H

#include "core/csettingsv2.h"

class QSettings;

// A writable settings view. Keys containing "passw" (any letter case) go to
// the password file, others to the user file. On sync() and when dropped it
// writes back the keys set or removed through it (a value equal to its
// embedded default is removed from the file instead), so views alive at the
// same time do not undo each other's changes. Make it right before the writes and drop it
// right after: never keep one across an event loop or a dialog.
class CSettingsV2RW : public CSettingsV2
{
public:
    CSettingsV2RW();
    ~CSettingsV2RW() override;

    void setValue(const QString &key, const QVariant &value);
    // Removes the key from the file at write-back; reading it then gives the
    // embedded default. An empty key removes nothing.
    void remove(const QString &key);

    // Writes back now; the view stays usable, at the root group.
    void sync();

    // Takes over the settings file of the earlier version, once per settings
    // folder, skipping values equal to that version's defaults.
    void import(QSettings &older);

    // The user-file key that records that the import ran.
    static QString importedKey();
};

#endif // CSETTINGSV2RW_H
