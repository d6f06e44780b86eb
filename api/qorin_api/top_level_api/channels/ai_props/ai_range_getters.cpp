/*
 * Writes a channel's stored input range, or the middle of it, as text. Both functions check the
 * board and channel numbers before they fetch the stored record, and assign sval only after that.
 * The record is only read, so the limits appear in the unit they are stored in.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_range_getters.h"

#include "qorin_api/top_level_api/channels/ai_props/ai_channel_access.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_getter_rules.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_trace_items.h"
#include "qorin_api/units/scalar_text.h"

#include <cmath>
#include <cstdlib>

namespace ai_range_getters {

using ai_channel_access::checkAddress;
using ai_channel_access::storedChannel;

} // namespace ai_range_getters

int32_t GetChannelPropAiRange_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    QORIN_AI_TRACE(listB, 4, nBoardNo, nChannelNo, sval);
    if (const int32_t refused = ai_range_getters::checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    const tagBOARD_AI_CHANNEL_PROP& stored = ai_range_getters::storedChannel(nBoardNo, nChannelNo);
    const std::string unitText = unitName(static_cast<int32_t>(stored.rangeunit));
    // A plain number has no unit to append, and the minimum is left out of the text.
    if (static_cast<int32_t>(stored.rangeunit) == UNIT_PLAIN) {
        sval = ai_getter_rules::numberText(stored.RangeMax);
        return 0;
    }
    QORIN_LOG_DEBUG(" VALUEUNIT vuHigh = {{Val = {:f}; Unit = 0x{:08X}}}, ", static_cast<double>(stored.RangeMax),
                    stored.rangeunit);
    QORIN_LOG_DEBUG(" VALUEUNIT vuLow = {{Val = {:f}; Unit = 0x{:08X}}}, ", static_cast<double>(stored.RangeMin),
                    stored.rangeunit);
    // Symmetry is judged on these texts and not on the floats, so limits that differ only past the
    // printed digits still count as equal. Limits of -5 and 20 differ in magnitude and give
    // "-5..20 V".
    const std::string high = ai_getter_rules::numberText(stored.RangeMax);
    const std::string low = ai_getter_rules::numberText(stored.RangeMin);
    // Words read back as 0, so that a range of two markers counts as symmetric.
    if (std::fabs(std::strtod(high.c_str(), nullptr)) == std::fabs(std::strtod(low.c_str(), nullptr)))
        sval = high + " " + unitText;
    else
        sval = low + ".." + high + " " + unitText;
    return 0;
}

int32_t GetChannelPropAiScaleOffset_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    QORIN_AI_TRACE(listV, 4);
    if (const int32_t refused = ai_range_getters::checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    const tagBOARD_AI_CHANNEL_PROP& stored = ai_range_getters::storedChannel(nBoardNo, nChannelNo);
    // Takes half the width off the maximum: for -2 to 10 this is 10 - 12 * 0.5 = 4.
    const float middle = stored.RangeMax - (stored.RangeMax - stored.RangeMin) * 0.5F;
    sval = ai_getter_rules::numberText(middle);
    return 0;
}
