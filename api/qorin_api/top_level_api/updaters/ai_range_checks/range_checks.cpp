/*
 * Checks a channel's ranges against what a property allows and corrects them in place.
 * TestLogicalRange accepts a listed range or clamps its bounds to the property's limits.
 * TestOffsetLimits and TestAmplifierLimits both start with readLimits, which picks the limits by
 * the size of the logical range; the first then corrects a lopsided range, the second the HW
 * bounds. Corrections are answered with warning codes while the changed values stay in the record,
 * so a nonzero result does not mean that nothing was written. A separate table answers the input
 * ranges of sensor adapters.
 */
#include "qorin_api/top_level_api/updaters/ai_range_checks/range_checks.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/conversion_support.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/result_log.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_prop_support.h"
#include "qorin_api/units/result_merge.h"
#include "qorin_api/units/unit_table.h"

#include <array>
#include <algorithm>
#include <cmath>
#include <optional>

namespace range_checks_detail {

using conversion_support::kOhm;
using conversion_support::kPicoCoulomb;
using conversion_support::kVolt;

// One row of the adapter input ranges: the adapter types it covers and their range.
struct AdapterInputRange {
    std::array<uint32_t, 5> types;
    // Only the first typeCount entries of types count. The rest of a shorter row is filled with
    // zeros, so without this limit such a row would also cover type 0.
    size_t typeCount;
    float minimum;
    float maximum;
    int32_t unit;

    bool covers(uint32_t type) const
    {
        for (size_t i = 0; i < typeCount; ++i)
            if (types[i] == type)
                return true;
        return false;
    }
};

// The sensor-side input ranges of the sensor adapter types.
constexpr std::array<AdapterInputRange, 9> kAdapterInputRanges {{
    {{5, 6, 7, 8, 44}, 5, -10.0F, 10.0F, kVolt},
    {{9, 10}, 2, -200.0F, 200.0F, kVolt},
    {{11}, 1, 0.0F, 6000.0F, kOhm},
    {{12}, 1, 0.0F, 4000.0F, kOhm},
    {{13, 14, 15, 16}, 4, -50000.0F, 50000.0F, kPicoCoulomb},
    {{25, 42}, 2, -100000.0F, 100000.0F, kPicoCoulomb},
    {{27}, 1, -5.0F, 5.0F, kVolt},
    {{41}, 1, -5000.0F, 5000.0F, kPicoCoulomb},
    {{43}, 1, -1000.0F, 1000.0F, kVolt},
}};

// The unit code named by the property's "Unit"; none without the attribute.
std::optional<int32_t> propertyUnit(const Prop::Property& p)
{
    const ValueVariant* unit = p.getAttributes().find("Unit");
    if (unit == nullptr)
        return std::nullopt;
    return unitCodeFromName(unit->toString());
}

// Steps shared by the offset and amplifier checks: the limits of the range element nearest
// above the larger magnitude of AiChnProp's range. 0 or the limits' result; a missing unit or
// an unconvertible key answers ERROR_AI_RANGE_NOT_VALID.
int readLimits(const Prop::Property& p, const tagBOARD_AI_CHANNEL_PROP& AiChnProp, OffsetLimits& limits,
               bool& usable)
{
    // usable separates two kinds of nonzero result: with false the limits were not read and the
    // caller returns at once, with true the result comes from getOffsetLimits and the check goes
    // on.
    usable = false;
    const std::optional<int32_t> unit = propertyUnit(p);
    if (!unit)
        return ERROR_AI_RANGE_NOT_VALID;
    // One key stands for the whole range: -10..5 V looks for the element nearest above 10 V. It is
    // converted first because the search gets a bare number without a unit.
    const float magnitude = std::fmax(std::fabs(AiChnProp.RangeMin), std::fabs(AiChnProp.RangeMax));
    const Scalar key = Scalar {magnitude, static_cast<int32_t>(AiChnProp.rangeunit)}.convertTo(*unit);
    if (!key.isValid())
        return ERROR_AI_RANGE_NOT_VALID;
    IDElementVec elements = p.getElements();
    const auto element = prop_util::findNearestElementAbove(elements, ValueVariant(key.value));
    // Points into the local vector, so it must not be kept beyond this function. With no element
    // above the key it is null, and only the property's own attributes are handed on.
    const AttributeMap* elementAttributes = element != elements.end() ? &element->getAttributes() : nullptr;
    usable = true;
    return getOffsetLimits(&limits, &p.getAttributes(), elementAttributes);
}

float outputOffsetPercent(const tagBOARD_AI_CHANNEL_PROP& record, float& halfSpan)
{
    // The percentage is the distance of the range's centre from zero relative to half the span,
    // with the sign reversed: -5..10 has a half span of 7.5 and gives (7.5 - 10) / 7.5 = -33.3 %,
    // a symmetric range gives 0. As a ratio it needs no unit conversion. A zero span would divide
    // by zero, so halfSpan is handed out for the caller to test.
    halfSpan = (record.RangeMax - record.RangeMin) * 0.5F;
    return (std::fabs(halfSpan) - record.RangeMax) / std::fabs(halfSpan) * 100.0F;
}

int testRangeLimits(const Prop::Property& p, tagBOARD_AI_CHANNEL_PROP& AiChnProp)
{
    QORIN_TRACE_ITEMS(4, uni::log::RecordItem {" Property p = {...},"},
                      uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP AiChnProp = {...},"});
    if (!HasProgLimits(p))
        return ERROR_AI_RANGE_NOT_VALID;
    const auto unit = static_cast<int32_t>(AiChnProp.rangeunit);
    Scalar low;
    // Each bound is clamped by itself, and the second is tried whatever the first returns: with
    // limits of -10..10 V, a range of -12..5 V becomes -10..5 V.
    const int lowResult = ClampScalarToProgLimits(p, {AiChnProp.RangeMin, unit}, low);
    QN_RANGE_LOG_RESULT(lowResult);
    Scalar high;
    const int highResult = ClampScalarToProgLimits(p, {AiChnProp.RangeMax, unit}, high);
    QN_RANGE_LOG_RESULT(highResult);
    AiChnProp.RangeMin = low.value;
    AiChnProp.RangeMax = high.value;
    return combineResult(combineResult(0, lowResult), highResult);
}

int checkOffsetRanges(const OffsetLimits& limits, tagBOARD_AI_CHANNEL_PROP& AiChnProp,
                      tagBOARD_AI_CHANNEL_PROP& AiChnSettings)
{
    QORIN_TRACE_ITEMS(4, uni::log::RecordItem {" OffsetLimits OffLimits = {...},"},
                      uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP AiChnProp = {...},"},
                      uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP AiChnSettings = {...},"});
    // The copy lets TotalOffsetCheck see the clamped input offset while AiChnSettings keeps its
    // own.
    tagBOARD_AI_CHANNEL_PROP working = AiChnSettings;
    // Has to come first: it may move a bound of AiChnProp, and the percentages of the two later
    // checks refer to the half span that results.
    const int output = OutputOffsetCheck(limits, AiChnProp);
    working.RangeMax = AiChnProp.RangeMax;
    working.RangeMin = AiChnProp.RangeMin;
    const int input = InputOffsetCheck(limits, AiChnProp, working);
    QN_RANGE_LOG_RESULT(input);
    const int total = TotalOffsetCheck(limits, AiChnProp, working);
    QN_RANGE_LOG_RESULT(total);
    // Only the range goes back: a clamped input offset is reported, not stored.
    AiChnSettings.RangeMax = working.RangeMax;
    AiChnSettings.RangeMin = working.RangeMin;
    return combineResult(combineResult(combineResult(0, output), input), total);
}

} // namespace range_checks_detail

using namespace range_checks_detail;

bool isParamNotUsed(float value)
{
    // The comparison is exact, so the marker is cast to float first and gets the same rounding as
    // a value stored in a float member.
    return value == static_cast<float>(kParamNotUsed);
}

// out is written only together with 0 or WARNING_AI_RANGE_ADJUSTED; on an error it keeps the
// caller's value.
int ClampScalarToProgLimits(const Prop::Property& p, Scalar value, Scalar& out)
{
    const std::optional<int32_t> unit = propertyUnit(p);
    if (!unit)
        return ERROR_AI_RANGE_NOT_VALID;
    float limited = 0.0F;
    // The comparison runs in the property's unit and the result goes back in the caller's: 12000
    // mV against a limit of 10 V is tested as 12, limited to 10 and returned as 10000 mV.
    switch (ClampToProgLimits(nullptr, &limited, p, value.convertTo(*unit).value)) {
    case kLimitOk:
        // Hands back the original value, not the converted one, so a bound within the limits picks
        // up no rounding error.
        out = value;
        return 0;
    case kLimitTooHigh:
    case kLimitTooLow:
        out = Scalar {limited, *unit}.convertTo(value.unit);
        return WARNING_AI_RANGE_ADJUSTED;
    case kLimitNoRange:
        return ERROR_AI_RANGE_NOT_VALID;
    default:
        return ERR_INTERNAL_ERROR;
    }
}

int TestLogicalRange(const Prop::Property& p, tagBOARD_AI_CHANNEL_PROP& AiChnProp)
{
    QORIN_TRACE_ITEMS(4, uni::log::RecordItem {" Property p = {...},"},
                      uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP AiChnProp = {...},"});
    // Remains the answer when the property has no unit or a bound cannot be converted to it.
    int result = ERROR_AI_RANGE_NOT_VALID;
    if (const std::optional<int32_t> unit = propertyUnit(p)) {
        const auto rangeUnit = static_cast<int32_t>(AiChnProp.rangeunit);
        const Scalar low = Scalar {AiChnProp.RangeMin, rangeUnit}.convertTo(*unit);
        const Scalar high = Scalar {AiChnProp.RangeMax, rangeUnit}.convertTo(*unit);
        if (low.unit == high.unit && low.isValid() && high.isValid()) {
            // Ordered as the property reader stores a listed range: the larger bound first.
            const ValueSpan span {std::max(high.value, low.value), std::min(high.value, low.value)};
            // A listed range is accepted as it stands and skips the limits; any other goes to
            // testRangeLimits, which can change AiChnProp. For -10000..10000 mV and a property in
            // V the span looked up is {10, -10}.
            result = prop_util::findElementIndex(p.getElements(), ValueVariant(span)) >= 0
                         ? 0
                         : testRangeLimits(p, AiChnProp);
        }
    }
    QN_RANGE_LOG_RESULT(result);
    return result;
}

int OutputOffsetCheck(const OffsetLimits& limits, tagBOARD_AI_CHANNEL_PROP& AiChnProp)
{
    QORIN_TRACE_ITEMS(4, uni::log::RecordItem {" OffsetLimits OffLimits = {...},"},
                      uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP AiChnProp = {...},"});
    float halfSpan = 0.0F;
    const float percent = outputOffsetPercent(AiChnProp, halfSpan);
    if (halfSpan == 0.0F)
        return 0;
    // MinOutputOffset takes no part: the band is symmetric.
    if (!(percent > limits.MaxOutputOffset || percent < -limits.MaxOutputOffset))
        return 0;
    // The bound of larger magnitude stays and the other moves until the offset is exactly the
    // permitted share m. For 0..10 V and a limit of 50 %, percent is -100; RangeMin becomes -0.5 *
    // 10 / 1.5 = -3.33, and the new half span of 6.67 gives (6.67 - 10) / 6.67 = -50 %.
    const float m = std::fabs(limits.MaxOutputOffset) / 100.0F;
    if (std::fabs(AiChnProp.RangeMin) > std::fabs(AiChnProp.RangeMax))
        AiChnProp.RangeMax = (m - 1.0F) * AiChnProp.RangeMin / (m + 1.0F);
    else
        AiChnProp.RangeMin = (m - 1.0F) * AiChnProp.RangeMax / (m + 1.0F);
    QN_RANGE_LOG_RESULT(WARNING_AI_RANGE_OUTPUT_OFFSET_ADJUSTED);
    return WARNING_AI_RANGE_OUTPUT_OFFSET_ADJUSTED;
}

float InputOffsetPercent(uint32_t unit, const tagBOARD_AI_CHANNEL_PROP& AiChnSettings, float& halfSpan, float maximum,
                         float minimum)
{
    const auto code = static_cast<int32_t>(unit);
    // Without this step a range in mV would be compared with an offset in V. For -100..100 mV and
    // an offset of 0.05 V the half span is 0.1 V and the result 50 %.
    const float high = Scalar {maximum, code}.toBaseUnit().value;
    const float low = Scalar {minimum, code}.toBaseUnit().value;
    // Taken as a magnitude, so the percentage has the sign of the offset even for swapped bounds.
    // InputOffsetCheck multiplies by it to get from a percentage back to an offset.
    halfSpan = std::fabs((high - low) * 0.5F);
    // The record keeps the offset in the unprefixed unit of the range's quantity.
    return AiChnSettings.inputoffset / halfSpan * 100.0F;
}

int InputOffsetCheck(const OffsetLimits& limits, const tagBOARD_AI_CHANNEL_PROP& AiChnProp,
                     tagBOARD_AI_CHANNEL_PROP& AiChnSettings)
{
    QORIN_TRACE_ITEMS(4, uni::log::RecordItem {" OffsetLimits OffLimits = {...},"},
                      uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP AiChnProp = {...},"},
                      uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP AiChnSettings = {...},"});
    // The marker is not an offset and must not be measured or replaced as one.
    if (isParamNotUsed(AiChnSettings.inputoffset))
        return 0;
    float halfSpan = 0.0F;
    const float percent =
        InputOffsetPercent(AiChnProp.rangeunit, AiChnSettings, halfSpan, AiChnProp.RangeMax, AiChnProp.RangeMin);
    float offset = 0.0F;
    // With a maximum of 100 % and a half span of 0.1 V, an offset of 0.15 V is 150 % and becomes
    // 0.1 V.
    if (percent > limits.MaxInputOffset)
        offset = std::fabs(limits.MaxInputOffset / 100.0F) * halfSpan;
    else if (percent < limits.MinInputOffset)
        offset = limits.MinInputOffset / 100.0F * halfSpan;
    else
        return 0;
    AiChnSettings.inputoffset = offset; // in the unprefixed unit, as the record keeps it
    return WARNING_AI_RANGE_INPUT_OFFSET_ADJUSTED;
}

// Adds the signed percentages of output and input offset, which can cancel each other: -33.3 % and
// +50 % make 16.7 %. With the input offset unused, the output share alone is tested. Unlike in
// OutputOffsetCheck, the lower limit counts here as well as the upper one.
int TotalOffsetCheck(const OffsetLimits& limits, const tagBOARD_AI_CHANNEL_PROP& AiChnProp,
                     const tagBOARD_AI_CHANNEL_PROP& AiChnSettings)
{
    float halfSpan = 0.0F;
    const float output = outputOffsetPercent(AiChnProp, halfSpan);
    float total = output;
    if (isParamNotUsed(AiChnSettings.inputoffset)) {
        if (halfSpan == 0.0F)
            return 0;
    } else {
        float inputHalfSpan = 0.0F;
        total = InputOffsetPercent(AiChnProp.rangeunit, AiChnSettings, inputHalfSpan, AiChnProp.RangeMax,
                                   AiChnProp.RangeMin) +
                output;
    }
    // Reported as an output offset adjustment although nothing is changed.
    return total > limits.MaxTotalOffset || total < limits.MinTotalOffset ? WARNING_AI_RANGE_OUTPUT_OFFSET_ADJUSTED : 0;
}

// Both records can come back changed: OutputOffsetCheck corrects the range in AiChnProp, and
// checkOffsetRanges copies that range to AiChnSettings, even when nothing had to be corrected.
int TestOffsetLimits(const Prop::Property& p, tagBOARD_AI_CHANNEL_PROP& AiChnProp,
                     tagBOARD_AI_CHANNEL_PROP& AiChnSettings)
{
    QORIN_TRACE_ITEMS(4, uni::log::RecordItem {" Property p = {...},"},
                      uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP AiChnProp = {...},"},
                      uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP AiChnSettings = {...},"});
    OffsetLimits limits;
    bool usable = false;
    const int limitsResult = readLimits(p, AiChnProp, limits, usable);
    if (!usable)
        return limitsResult;
    QN_RANGE_LOG_RESULT(limitsResult);
    const int step = checkOffsetRanges(limits, AiChnProp, AiChnSettings);
    QN_RANGE_LOG_RESULT(step);
    return combineResult(limitsResult, step);
}

// The logical range in AiChnProp only selects the limits; the values tested and corrected are the
// HW bounds in AiChnSettings, so the conversion to amplifier values has to run before.
int TestAmplifierLimits(const Prop::Property& p, const tagBOARD_AI_CHANNEL_PROP& AiChnProp,
                        tagBOARD_AI_CHANNEL_PROP& AiChnSettings)
{
    QORIN_TRACE_ITEMS(4, uni::log::RecordItem {" Property p = {...},"},
                      uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP AiChnProp = {...},"},
                      uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP AiChnSettings = {...},"});
    OffsetLimits limits;
    bool usable = false;
    const int limitsResult = readLimits(p, AiChnProp, limits, usable);
    if (!usable)
        return limitsResult;
    QN_RANGE_LOG_RESULT(limitsResult);
    float& low = AiChnSettings.HWRangeMin;
    float& high = AiChnSettings.HWRangeMax;
    // Must be determined before target is written, since low and high refer to the record itself.
    const bool symmetric = std::fabs(low) == std::fabs(high);
    // Refers to the bound of larger magnitude, the low one on a tie, so the assignments below go
    // straight into AiChnSettings.
    float& target = std::fabs(high) > std::fabs(low) ? high : low;
    float& other = &target == &high ? low : high;
    const float sign = std::signbit(target) ? -1.0F : 1.0F;
    // Taken once, so both comparisons judge the value as it came in.
    const float magnitude = std::fabs(target);
    bool changed = false;
    if (limits.AmplRangeMin > magnitude) {
        target = sign * limits.AmplRangeMin;
        changed = true;
        QORIN_LOG_WARNING("{}", LookupErrorConstantText(WARNING_AI_RANGE_ADJUSTED));
    }
    if (magnitude > limits.AmplRangeMax) {
        target = sign * limits.AmplRangeMax;
        changed = true;
        QORIN_LOG_WARNING("{}", LookupErrorConstantText(WARNING_AI_RANGE_ADJUSTED));
    }
    // Keeps a symmetric range symmetric: -0.001..0.001 with AmplRangeMin at 0.005 first gets low =
    // -0.005, then high = 0.005. Otherwise only the larger bound moves, and -2..12 with a maximum
    // of 10 becomes -2..10.
    if (changed && symmetric)
        other = std::copysign(std::fabs(target), other);
    // A correction takes the place of limitsResult, which then appears in the log only.
    return changed ? WARNING_AI_RANGE_ADJUSTED : limitsResult;
}

size_t snxInputRangeRowCount()
{
    // Counts rows, not adapter types: the nine rows cover eighteen types.
    return kAdapterInputRanges.size();
}

bool getSNXInputRange(Scalar& minimum, Scalar& maximum, uint32_t adapterType)
{
    // The first row that covers the type wins, so a type belongs in one row only. Type 11 answers
    // 0..6000 Ohm; for a type in no row both outputs stay as they were and only the return value
    // tells.
    for (const AdapterInputRange& row : kAdapterInputRanges) {
        if (row.covers(adapterType)) {
            minimum = {row.minimum, row.unit};
            maximum = {row.maximum, row.unit};
            return true;
        }
    }
    return false;
}
