#include "core/csettingsv2batch.h"
#include "core/configv2.h"

CSettingsV2Batch::CSettingsV2Batch()
{
    ConfigV2::instance()->beginBatch();
}

CSettingsV2Batch::~CSettingsV2Batch()
{
    commit();
}

QStringList CSettingsV2Batch::commit()
{
    if (!mOpen)
        return QStringList();
    mOpen = false;
    return ConfigV2::instance()->endBatch();
}
