/*
 * Answers the questions that the range conversions share: which excitation, unit or scale applies
 * to a channel record. The record is only read here. A quantity that does not fit comes back as an
 * empty value or an error code, which callers have to test before they calculate.
 */
#include "qorin_api/top_level_api/updaters/ai_range_checks/conversion_support.h"

#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/find_range_prop.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/range_checks.h"
#include "qorin_api/model/result_codes/api_error_code.h"

namespace conversion_support {

bool withoutShunt(const tagBOARD_AI_CHANNEL_PROP& prop)
{
    return isParamNotUsed(prop.shuntresistance.value);
}

std::optional<float> excitationIn(const tagBOARD_AI_CHANNEL_PROP& prop, int32_t unit)
{
    const Scalar converted = excitationOf(prop).convertTo(unit);
    // The unit of the result shows whether the conversion took place. Zero is refused because
    // callers divide by the value.
    if (converted.unit != unit || converted.value == 0.0F)
        return std::nullopt;
    return converted.value;
}

int bridgeExcitation(const tagBOARD_AI_CHANNEL_PROP& prop, std::optional<float>& excitation)
{
    const Scalar e = excitationOf(prop);
    int32_t wantedRange = 0;
    int32_t unit = 0;
    if (e.hasKind(kVolt)) {
        wantedRange = kMilliVoltPerVolt;
        unit = kVolt;
    } else if (e.hasKind(kAmpere)) {
        wantedRange = kMilliVoltPerMilliAmpere;
        unit = kMilliAmpere;
    } else {
        return ERROR_AI_EXCITATION_NOT_VALID;
    }
    // The range unit has to match exactly, without conversion: a volt excitation needs mV per V,
    // an ampere excitation mV per mA. On an error the caller's excitation is not touched.
    if (rangeUnit(prop) != wantedRange)
        return ERROR_AI_RANGE_NOT_VALID;
    // May be 0, which excitationIn would refuse, so the caller tests for it before dividing.
    excitation = e.convertTo(unit).value;
    return 0;
}

bool rangeIsVoltage(const tagBOARD_AI_CHANNEL_PROP& prop)
{
    // Tests the unit after the conversion and not the number, so a range in millivolts counts as
    // voltage too.
    return Scalar {prop.RangeMin, rangeUnit(prop)}.convertTo(kVolt).unit == kVolt ||
           Scalar {prop.RangeMax, rangeUnit(prop)}.convertTo(kVolt).unit == kVolt;
}

std::optional<float> fullScaleVoltsPerAmpere(int board, int channel, const tagBOARD_AI_CHANNEL_PROP& prop)
{
    const Prop::Property range = FindRangeProp(board, channel, prop.rangeunit);
    const ValueVariant* amplifierMax = prop_util::getAttribute(&range, "AmplRangeMax");
    const ValueVariant* progMax = prop_util::getAttribute(&range, "ProgMax");
    if (amplifierMax == nullptr || progMax == nullptr)
        return std::nullopt;
    const Scalar fullScale = Scalar {progMax->getF(), rangeUnit(prop)}.convertTo(kAmpere);
    if (fullScale.unit != kAmpere || fullScale.value == 0.0F)
        return std::nullopt;
    // With AmplRangeMax 10 and ProgMax 20 in a milliampere range, the full scale is 0.02 A and the
    // answer is 500 V per ampere.
    return amplifierMax->getF() / fullScale.value;
}

} // namespace conversion_support
