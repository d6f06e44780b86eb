/*
 * Reads one channel's stored settings and writes a text value: the ADC phase compensation with its
 * unit, or the size of one sample step across the channel's range. Both getters check the address
 * before they index the channel record, and answer 0 on success.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_hardware_info_getters.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_channel_access.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_frame.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_prop_value_text.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_trace_items.h"

#include <cstdio>

namespace ai_hardware_info_getters {

using namespace ai_channel_access;

// Full scale of a sample resolution; 0 for one the boards do not deliver.
double fullScale(uint32_t bits)
{
    // Each value is 2^bits - 1, the number of steps between the lowest and highest code. The
    // caller tests for 0.0 before dividing.
    switch (bits) {
    case 16:
        return 65535.0;
    case 24:
        return 16777215.0;
    case 32:
        return 4294967295.0;
    default:
        return 0.0;
    }
}

} // namespace ai_hardware_info_getters

int32_t GetChannelPropAiAdcPhaseCompensation_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    using namespace ai_hardware_info_getters;
    QORIN_AI_TRACE(listB, 4, nBoardNo, nChannelNo, sval);
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    const float phase = storedChannel(nBoardNo, nChannelNo).adcphasecompensation;
    // The marker is answered as its word and returns early, so no unit is attached to it.
    if (phase == kNotUsedFloat) {
        sval = GetAIEnumText(static_cast<int32_t>(kNotUsedCode), 0);
        return 0;
    }
    // Nine significant digits are enough to tell any two floats apart.
    char text[48];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(phase));
    sval = text;
    const AiCall call(nBoardNo, nChannelNo);
    const ValueVariant* unit = prop_util::getChannelModeAttribute(call.document(), nChannelNo, PropChannelAI,
                                                                  call.modeName(),
                                                                  channelpropai::aiadcphasecompensation, "Unit");
    // The unit comes from the channel's current mode and is appended without a space; without that
    // attribute the bare number stands.
    if (unit != nullptr)
        sval += unit->toString();
    return 0;
}

int32_t GetChannelPropAiScaleValue_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    using namespace ai_hardware_info_getters;
    QORIN_AI_TRACE(listV, 4);
    const AiCall call(nBoardNo, nChannelNo);
    const QorinBoard& board = call.board();
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    // A number without a board object has no record to read.
    if (board.getDeviceRecord() == nullptr)
        return ERR_BOARD_NOT_FOUND;
    const QorinDeviceRecord& record = *board.getDeviceRecord();
    // The first sample-rate entry supplies the resolution, whichever channel is asked for.
    const double divisor = fullScale(record.m_sample_rates.at(0).resolution);
    if (divisor == 0.0) {
        // Unlike the refusals above, this one empties sval.
        sval.clear();
        return ERR_INVALID_VALUE;
    }
    const tagBOARD_AI_CHANNEL_PROP& stored = record.m_ai_channels[static_cast<size_t>(nChannelNo)];
    // Both limits are widened before subtracting, so the span is not rounded to float. A range of
    // -10 to 10 at 24 bits gives 20 / 16777215, about 1.19e-6.
    const double step = (static_cast<double>(stored.RangeMax) - static_cast<double>(stored.RangeMin)) / divisor;
    sval = FormatAIPropValueDouble(UNIT_INVALID, step);
    return 0;
}
