/*
 * Answers what an analog channel's mode allows: its largest range, the room for an input offset,
 * and whether it lists a feature. These answers come from the property document, looked up by the
 * channel's mode name, while CalculateRangeForHW hands the stored channel record to the amplifier
 * conversion instead. The two limit functions use the caller's record for both input and output:
 * rangeunit selects the range property, and RangeMax and RangeMin receive the result. Each entry
 * point checks the board and channel numbers before it looks anything up.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_range_operations.h"

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_channel_access.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_trace_items.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/logical_to_amplifier.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_mode_name.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/offset_limits.h"

#include <cmath>
#include <cstring>

namespace ai_range_operations {

// The mode's "range <unit>" of the unit's kind; empty when there is none.
Prop::Property rangeProperty(int nBoardNo, int nChannelNo, uint32_t unit)
{
    Prop::Board* properties = PropCall(nBoardNo, nChannelNo).document();
    return prop_util::getChannelModePropertyWithUnit(
        properties, nChannelNo, PropChannelAI, GetChannelModeName(deviceRecord(nBoardNo), nChannelNo, PropChannelAI),
        channelpropai::airange, static_cast<int32_t>(unit));
}

// The address is checked before the pointer, so a wrong board or channel together with a null
// pProp reports the address error.
int32_t checkRequest(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP* pProp)
{
    if (const int32_t refused = ai_channel_access::checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    return pProp == nullptr ? ERR_INVALID_VALUE : 0;
}

float inUnit(float value, int32_t from, uint32_t to)
{
    return Scalar {value, from}.convertTo(static_cast<int32_t>(to)).value;
}

} // namespace ai_range_operations

// Reads only rangeunit from pProp and overwrites both limits, expressed in that unit even when the
// document states the range in another one.
int32_t GetMaxRange(int nBoardNo, int nChannelNo, tagBOARD_AI_CHANNEL_PROP* pProp)
{
    QORIN_AI_TRACE(listA, 4, nBoardNo, nChannelNo);
    if (const int32_t refused = ai_range_operations::checkRequest(nBoardNo, nChannelNo, pProp); refused != 0)
        return refused;
    Prop::Property range = ai_range_operations::rangeProperty(nBoardNo, nChannelNo, pProp->rangeunit);
    const ValueVariant* unitName = prop_util::getAttribute(&range, "Unit");
    // Without a "Unit" attribute, as when the mode has no range of this unit's kind, pProp keeps
    // the limits it came with and the call still returns 0.
    if (unitName == nullptr)
        return 0;
    const int32_t unit = unitCodeFromName(unitName->toString());
    float high = 0.0F;
    float low = 0.0F;
    // A span element carries both limits; a single number stands for a symmetric range, so 10
    // gives -10 to 10. With a document in V and rangeunit in mV these become -10000 and 10000. A
    // property without elements gives 0 for both.
    const auto largest = prop_util::findMaxElement(range.getElements());
    if (largest != range.getElements().end()) {
        if (largest->getValue().isSpan()) {
            high = largest->getValue().getSpan().high;
            low = largest->getValue().getSpan().low;
        } else {
            high = std::fabs(largest->getValue().getF());
            low = -high;
        }
    }
    pProp->RangeMax = ai_range_operations::inUnit(high, unit, pProp->rangeunit);
    pProp->RangeMin = ai_range_operations::inUnit(low, unit, pProp->rangeunit);
    QORIN_LOG_DEBUG(" float pProp->RangeMin = {:f},", pProp->RangeMin);
    QORIN_LOG_DEBUG(" float pProp->RangeMax = {:f},", pProp->RangeMax);
    return 0;
}

// Expects the chosen range in RangeMax and RangeMin and replaces it with the offset limits, so a
// second call on the same record would work on the offsets instead of the range. The limits from
// the document are percentages, which is why no unit conversion is needed.
int32_t GetMaxOffsetRange(int nBoardNo, int nChannelNo, tagBOARD_AI_CHANNEL_PROP* pProp)
{
    QORIN_AI_TRACE(listA, 4, nBoardNo, nChannelNo);
    if (const int32_t refused = ai_range_operations::checkRequest(nBoardNo, nChannelNo, pProp); refused != 0)
        return refused;
    const Prop::Property range = ai_range_operations::rangeProperty(nBoardNo, nChannelNo, pProp->rangeunit);
    OffsetLimits limits;
    getOffsetLimits(&limits, &range.getAttributes(), nullptr);
    const float o = limits.MinInputOffset;
    const float m = limits.MaxInputOffset;
    const float max = pProp->RangeMax;
    const float min = pProp->RangeMin;
    const float half = std::fabs(std::fabs(max) - std::fabs(min)) * 0.5F;

    // The starting value serves a maximum of exactly 0, where the size of the range comes from the
    // minimum: -10 to 0 with m = 50 gives 5. A positive maximum is scaled itself. A negative one
    // moves up by a share of half the width: -10 to -2 has half = 4 and gives -2 + 4 * 0.5 = 0.
    float newMax = -min * m / 100.0F;
    if (max > 0.0F)
        newMax = max * m / 100.0F;
    else if (max < 0.0F)
        newMax = max + half * m / 100.0F;
    float newMin = 0.0F; // a range without an offset limit has no room below 0
    // Mirrors the cases above for the lower limit. With a minimum of 0 there is nothing to scale,
    // so the size is recovered by dividing newMax by its own percentage: 0 to 10 with m = 50 and o
    // = -50 has newMax = 5, and newMin = 0.5 * (-5 / 0.5) = -5. The test for m being nonzero keeps
    // that division defined.
    if (min < 0.0F)
        newMin = min * std::fabs(o) / 100.0F;
    else if (min > 0.0F)
        newMin = min + half * o / 100.0F;
    else if (m != 0.0F)
        newMin = (std::fabs(o) / 100.0F) * (-newMax / (m / 100.0F));
    pProp->RangeMax = newMax;
    pProp->RangeMin = newMin;
    QORIN_LOG_DEBUG(" float pProp->RangeMin = {:f},", pProp->RangeMin);
    QORIN_LOG_DEBUG(" float pProp->RangeMax = {:f},", pProp->RangeMax);
    return 0;
}

// Passes the conversion's result on unchanged, so callers must tell the signs apart: a negative
// result is logged as a warning, a positive one as an error.
int32_t CalculateRangeForHW(int nBoardNo, int nChannelNo)
{
    QORIN_AI_TRACE(listC, 4, nBoardNo, nChannelNo);
    if (const int32_t refused = ai_channel_access::checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    const int result =
        LogicalRangeToAmplifierRange(nBoardNo, nChannelNo, ai_channel_access::storedChannel(nBoardNo, nChannelNo));
    if (result < 0)
        QORIN_LOG_WARNING("{}", LookupErrorConstantText(result));
    else if (result > 0)
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(result));
    return result;
}

// A refused address, a mode without the feature property and a null name all answer false, so
// false alone does not tell why.
bool IsChannelAIFeatureSupported(int nBoardNo, int nChannelNo, const char* szFeature)
{
    QORIN_AI_TRACE(listH, 3, nBoardNo, nChannelNo, szFeature);
    if (ai_channel_access::checkAddress(nBoardNo, nChannelNo) != 0)
        return false;
    const Prop::Property* features = prop_util::getChannelModeProperty(
        PropCall(nBoardNo, nChannelNo).document(), nChannelNo, PropChannelAI,
        GetChannelModeName(deviceRecord(nBoardNo), nChannelNo, PropChannelAI), channelpropai::aichannelfeatures);
    if (features == nullptr) {
        QORIN_LOG_ERROR("Mode not found");
        return false;
    }
    // Comparing a std::string with a null pointer is undefined, so this must stay ahead of the
    // loop.
    if (szFeature == nullptr)
        return false;
    // Only text elements count, and the whole name must match, including letter case.
    for (const IDElement& element : features->getElements())
        if (element.getValue().isStr() && element.getValue().toString() == szFeature)
            return true;
    return false;
}
