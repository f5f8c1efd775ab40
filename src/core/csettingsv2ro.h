#ifndef CSETTINGSV2RO_H
#define CSETTINGSV2RO_H

#include "core/csettingsv2.h"

// A read-only settings view. Made from defaults, its user layer is the
// embedded defaults (the preferences pages show them this way); passwords
// still come from the password file. Dropping it writes nothing.
class CSettingsV2RO : public CSettingsV2
{
public:
    explicit CSettingsV2RO(bool fromDefaults = false);
};

#endif // CSETTINGSV2RO_H
