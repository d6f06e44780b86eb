/*
 * Reads the stored reference value and its unit back as text. The number is normally not the
 * stored one: for a mode with nominal steps it is the real step that the base calibration holds
 * for the stored value, found again at each call with lookupRealValue. A mode with a range gives
 * the stored number itself. The output text is assigned last, so a failed lookup leaves the
 * caller's text alone.
 */
#include "qorin_api/top_level_api/channels/aref_props/aref_getters.h"

#include "qorin_api/top_level_api/PropertyXML/aref_enum_table.h"
#include "qorin_api/top_level_api/channels/aref_props/aref_channel_access.h"
#include "qorin_api/top_level_api/channels/aref_props/aref_setters.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_prop_support.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_prop_trace.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/setting_value_text.h"

namespace aref_getters_detail {

using namespace aref_channel_access;

constexpr int32_t kAnyKind = static_cast<int32_t>(kARefKindAny);

} // namespace aref_getters_detail

using namespace aref_getters_detail;

std::string formatARefValue(float value, int32_t context)
{
    return settingValueText(value, &EnumToStr_ARef, context);
}

int32_t GetChannelPropARefValueUnit_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    QN_CHANNEL_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    sval = unitName(storedChannel(nBoardNo).unit);
    return 0;
}

int32_t GetChannelPropARefValue_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    QN_CHANNEL_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    std::string unitText;
    (void)GetChannelPropARefValueUnit_Str(nBoardNo, nChannelNo, unitText);
    const ARefChannelProp& stored = storedChannel(nBoardNo);
    const Scalar value {stored.value, stored.unit};
    // The stored number is the starting text; it stays for a mode with a range and for a value
    // that is not valid, such as the \"2.5 \" left after a mode without a value.
    std::string valueText = formatARefValue(stored.value, kAnyKind);
    if (value.isValid()) {
        QORIN_LOG_DEBUG(" VALUEUNIT vu = {{Val = {:f}; Unit = 0x{:08X}}}, ", stored.value,
                        static_cast<uint32_t>(stored.unit));
        // Without a range the output sits at the real step the stored nominal value selected.
        if (!HasProgLimits(currentValueProperty(nBoardNo, nChannelNo, stored.unit))) {
            ARefRealValue real;
            // Each lookup failure, such as missing calibration data, reaches the caller as the one
            // internal error.
            if (lookupRealValue(nBoardNo, 0, value, real) != 0)
                return ERR_INTERNAL_ERROR;
            // The real step comes in the unit of the value property, so it is converted: 4.9991 V
            // reads as 4999.1 for a channel set in mV.
            valueText = formatARefValue(real.value.convertTo(stored.unit).value, kAnyKind);
        }
    }
    sval = valueText + " " + unitText;
    return 0;
}
