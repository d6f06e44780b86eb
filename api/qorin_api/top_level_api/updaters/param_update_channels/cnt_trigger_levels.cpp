/*
 * Adjusts the threshold and retrigger level of a counter to the measuring range of the analog
 * input with the same number, when such an input feeds it. Both checks go through one shared step
 * that validates the address, hands back the raw level and fetches the range; only then do they
 * adjust the level. A separate function writes the same range into the limit texts of a property
 * copy. Ranges come from the device record and the signal source from the board's property tree.
 */
#include "qorin_api/top_level_api/updaters/param_update_channels/cnt_trigger_levels.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/PropertyXML/cnt_enum_table.h"
#include "qorin_api/top_level_api/PropertyXML/cnt_property_names.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/setting_value_text.h"

#include <strings.h>

namespace cnt_trigger_levels {

struct AiRange {
    float min;
    float max;
};

// The AI channel of the counter's number.
AiRange aiRange(int nBoardNo, int nChannelNo)
{
    const tagBOARD_AI_CHANNEL_PROP& ai = deviceRecord(nBoardNo)->m_ai_channels.at(static_cast<size_t>(nChannelNo));
    return {ai.RangeMin, ai.RangeMax};
}

int checkAddress(int nBoardNo, int nChannelNo)
{
    if (nBoardNo < 0 || nBoardNo > 128)
        return ERR_BOARD_NOT_FOUND;
    if (nChannelNo < 0 || nChannelNo >= kCounterChannelBlocks)
        return ERR_CNT_CHANNEL_NOT_VALID;
    return 0;
}

// A "SignalSource" without elements names no source, so no analog one.
bool fedByAnalogInput(int nBoardNo, int nChannelNo)
{
    Prop::Board* board = QorinBoardMgr::instance()->getBoard(nBoardNo)->getProperties();
    const Prop::Property* source = prop_util::getChannelProperty(board, nChannelNo, PropChannelCNT, cntelement::SignalSource);
    if (source == nullptr || source->getElements().empty())
        return false;
    // Only the first element counts, and just its first two letters are compared, without case, so
    // "ai3" is taken as analog.
    return ::strncasecmp(source->getElements().front().getValue().toString().c_str(), "AI", 2) == 0;
}

// What both range checks do first: the unadjusted level goes to out, then, for a counter fed
// by an analog input, the range of the AI channel of its number. False with the check's answer
// otherwise.
bool analogSourceRange(int nBoardNo, int nChannelNo, float* out, float level, AiRange* range, int* answer)
{
    *answer = checkAddress(nBoardNo, nChannelNo);
    if (*answer != 0)
        return false;
    if (out != nullptr)
        *out = level;
    if (!fedByAnalogInput(nBoardNo, nChannelNo))
        return false;
    *range = aiRange(nBoardNo, nChannelNo);
    return true;
}

} // namespace cnt_trigger_levels

using namespace cnt_trigger_levels;

std::string FormatCntPropValue(int32_t category, float value)
{
    return settingValueText(value, &EnumToStr_Cnt, category);
}

int CheckThresholdExtDep(int nBoardNo, int nChannelNo, float* out, float threshold)
{
    AiRange range {};
    int answer = 0;
    // A false return already carries the final answer: an address error, or 0 for a source that is
    // not analog, with the raw level placed in out.
    if (!analogSourceRange(nBoardNo, nChannelNo, out, threshold, &range, &answer))
        return answer;
    // With a range of -10 to 10, 12 becomes 10, -11 becomes -10 and 3 stays. The code returned is
    // the same for all three, so a caller must compare levels to learn whether anything moved.
    if (out != nullptr)
        *out = threshold < range.min ? range.min : (range.max < threshold ? range.max : threshold);
    return WARNING_CNT_THRESHOLD_ADJUSTED;
}

int CheckRetriggerExtDep(int nBoardNo, int nChannelNo, float* out, float threshold, float retrigger)
{
    AiRange range {};
    int answer = 0;
    if (!analogSourceRange(nBoardNo, nChannelNo, out, retrigger, &range, &answer))
        return answer;
    const bool below = retrigger < range.min;
    if (out != nullptr && (below || retrigger > range.max)) {
        // With a range of -10 to 10, threshold 20 and retrigger 15, the limit is 10 and the result
        // 10 x 0.75 = 7.5; the threshold check turns 20 into 10, so the ratio stays 0.75. A zero
        // threshold takes the limit itself, which avoids the division.
        const float limit = below ? range.min : range.max;
        *out = threshold != 0.0F ? limit * (retrigger / threshold) : limit;
    }
    return WARNING_CNT_RETRIGGER_ADJUSTED;
}

Prop::Property CopyWithAIRangeLimits(int nBoardNo, int nChannelNo, const Prop::Property* source)
{
    Prop::Property copy;
    if (source == nullptr)
        return copy;
    copy = *source;
    AttributeMap& attributes = copy.getAttributes();
    // Both pointers lead into the attribute map of copy, so assigning through them changes the
    // property that is returned.
    ValueVariant* progMin = attributes.find("ProgMin");
    ValueVariant* progMax = attributes.find("ProgMax");
    if (progMin == nullptr || progMax == nullptr)
        return copy;
    const AiRange range = aiRange(nBoardNo, nChannelNo);
    const auto resolve = [](ValueVariant& limit, float value) {
        // Only a text equal to "AI_Range", in any case, is replaced. A fixed limit stays, so one
        // side can follow the range while the other keeps its own value.
        if (limit.isStr() && ::strcasecmp(limit.toString().c_str(), "AI_Range") == 0)
            limit = ValueVariant(FormatCntPropValue(static_cast<int32_t>(kCntKindAny), value));
    };
    resolve(*progMin, range.min);
    resolve(*progMax, range.max);
    return copy;
}
