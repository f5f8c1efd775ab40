#include "core/csettingsv2ro.h"

CSettingsV2RO::CSettingsV2RO(bool fromDefaults)
    : CSettingsV2(fromDefaults)
{
}
