#include "qorin_api/top_level_api/channels/di_props/di_getters.h"

#include "qorin_api/top_level_api/PropertyXML/di_enum_table.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/setting_value_text.h"
#include "qorin_api/top_level_api/updaters/param_update_channels/param_update_channel_cnt.h"

void DiValueToText(std::string& out, int32_t context, float value)
{
    out = settingValueText(value, &EnumToStr_Di, context);
}

int32_t GetDiThresholdText(const DiCall& call, const DiRow&, const std::string&, std::string& sval)
{
    const BOARD_DI_CHANNEL_PROP& stored = call.stored();
    float threshold = 0.0F;
    CheckThreshHold(&threshold, stored.Threshold, stored.ReTrigger);
    DiValueToText(sval, static_cast<int32_t>(kDiKindAny), threshold);
    return 0;
}
