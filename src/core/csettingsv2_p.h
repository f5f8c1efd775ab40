#ifndef CSETTINGSV2_P_H
#define CSETTINGSV2_P_H

#include "core/cmemorysettings.h"

#include <QSet>

class CSettingsV2Private
{
public:
    void resetGroups();
    CMemorySettings &treeFor(const QString &key);

    CMemorySettings user;
    CMemorySettings defaults;
    CMemorySettings passwords;

    // Full keys set or removed through this view: the only ones it writes back.
    QSet<QString> userWritten;
    QSet<QString> passwordsWritten;
};

#endif // CSETTINGSV2_P_H
