/*
 * Applies the text of an output's offset and amplitude and of the offset compensation to the
 * stored channel record through the generic mode setter. Offset and amplitude first pick the
 * mode's property variant that matches the unit in the text. The amplitude leads: the offset must
 * have its kind of unit, and an amplitude of another kind replaces the stored offset and range. To
 * change from voltage to current, for example, the amplitude therefore has to be set before the
 * offset. The offset compensation uses one fixed property and checks the address itself.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_waveform_setters.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/channels/ai_mode_engine/generic_setter.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_channel_access.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_default_readers.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_range_operations.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_trace_items.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/find_range_prop.h"
#include "qorin_api/top_level_api/hwtest/ai_self_tests.h"
#include "qorin_api/top_level_api/i2c/i2c_transfer.h"
#include "qorin_api/units/result_merge.h"
#include "qorin_api/units/scalar_text.h"

#include <optional>

namespace ai_waveform_setters {

using namespace ai_channel_access;

constexpr uint32_t kOffCode = 0x7ffff200;
constexpr uint32_t kAutoCode = 0x7ffff400;
// The dictionary's answer for a text that is no word; only then does aoValue try to read a number.
constexpr uint32_t kNotKnownCode = 0x7ffff800;

// One waveform value: its property name, its stored member and its result base B (-B not used,
// B+1 not valid).
struct WaveValue {
    const char* name;
    Scalar tagBOARD_AI_CHANNEL_PROP::*member;
    int32_t base;
    int32_t notUsed() const { return -base; }
    int32_t notValid() const { return base + 1; }
};

// With base 125906 the offset answers -125906 when it is not used and 125907 when the text is not
// valid.
constexpr WaveValue kOffset {channelpropai::aioffset, &tagBOARD_AI_CHANNEL_PROP::Offset, 125906};
constexpr WaveValue kAmplitude {channelpropai::aiamplitude, &tagBOARD_AI_CHANNEL_PROP::Amplitude, 125806};

// "Auto" and "Off" as plain numbers (which no property's unit admits), another dictionary word
// as nothing; else the number with its unit. nullopt for a text without a valid unit.
std::optional<Scalar> aoValue(const std::string& text)
{
    const auto code = static_cast<uint32_t>(GetAIEnumValue(text.c_str(), UNIT_INVALID));
    // Both codes survive the conversion to float exactly, as their set bits lie between bit 9 and
    // bit 30 and so fit the 24-bit significand.
    if (code == kAutoCode || code == kOffCode)
        return Scalar {static_cast<float>(code), UNIT_PLAIN};
    // The optional is set here although no number was read, so a caller must not take a set
    // optional as proof of a usable unit.
    if (code != kNotKnownCode)
        return Scalar {};
    const Scalar parsed = parseScalar(text.c_str(), nullptr);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

// The mode's variant of the value for the unit's quantity ("Amplitude Unit='V'" for mV too);
// the name for the unit itself, which the mode then lacks, when no variant has that quantity.
std::string perUnitName(int32_t nBoardNo, int32_t nChannelNo, const char* name, int32_t unit)
{
    // The trailing space limits the search to variants of this very name and keeps out longer
    // names that begin with the same letters.
    const std::string prefix = std::string(name) + " ";
    for (const auto& [candidate, property] :
         prop_util::getChannelModePropertiesWithPrefix(PropCall(nBoardNo, nChannelNo).document(),
                                                       nChannelNo, PropChannelAI, modeName(nBoardNo, nChannelNo),
                                                       prefix))
        if (const ValueVariant* unitText = prop_util::getAttribute(&property, "Unit");
            unitText != nullptr && Scalar {0.0F, unit}.hasKind(unitCodeFromName(unitText->toString())))
            return candidate;
    // No variant of the mode has this quantity, so the engine is given a name that the mode lacks.
    // The setters turn the resulting ERR_INTERNAL_ERROR into their not-valid code.
    const char* unitText = unitName(unit);
    return prefix + "Unit='" + (unitText != nullptr ? unitText : "") + "'";
}

// The range property of the amplitude's unit gives the channel's range, when it has a default.
void followAmplitudeRange(int32_t nBoardNo, int32_t nChannelNo, tagBOARD_AI_CHANNEL_PROP& stored)
{
    // Set before the lookup, which searches by it. Without a default element this unit stays and
    // the old limits are kept.
    stored.rangeunit = static_cast<uint32_t>(stored.Amplitude.unit);
    const Prop::Property range = FindRangeProp(nBoardNo, nChannelNo, stored.rangeunit);
    // The element is obtained from the local range property, so range has to stay in scope as long
    // as byDefault is used.
    const IDElement* byDefault = prop_util::getDefaultElement(&range);
    if (byDefault == nullptr)
        return;
    const ValueSpan limits = byDefault->getValue().getSpan();
    stored.RangeMax = limits.high;
    stored.RangeMin = limits.low;
    // The limits come from this property, so its unit replaces the amplitude's: with an amplitude
    // in mV and a range property in V, rangeunit ends as V.
    if (const ValueVariant* unit = prop_util::getAttribute(&range, "Unit"))
        stored.rangeunit = static_cast<uint32_t>(unitCodeFromName(unit->toString()));
}

} // namespace ai_waveform_setters

int32_t SetChannelPropAoOffset_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    using namespace ai_waveform_setters;
    tagBOARD_AI_CHANNEL_PROP& stored = storedChannel(nBoardNo, nChannelNo);
    if (stored.Offset.value == kNotUsedFloat)
        return kOffset.notUsed();
    const std::optional<Scalar> requested = aoValue(value);
    // With an amplitude in V, "10 mV" passes and "5 mA" is refused. "Auto" and "Off" carry the
    // plain unit and fail here as well.
    if (!requested || !requested->hasKind(stored.Amplitude.unit))
        return kOffset.notValid();
    const std::string name = perUnitName(nBoardNo, nChannelNo, kOffset.name, requested->unit);
    const int result = setChannelPropGeneric(nBoardNo, nChannelNo, name.c_str(), &*requested, &stored.Offset,
                                             kOffset.base);
    // An internal error is reported as a value that is not valid, because a unit without a variant
    // in the mode leads to it.
    return result == ERR_INTERNAL_ERROR ? kOffset.notValid() : result;
}

// Stores the amplitude, then brings the values that depend on it into line: the offset if the kind
// of unit changes, the range limits and the hardware range. The answer combines the engine's
// result with that of the hardware range.
int32_t SetChannelPropAoAmplitude_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    using namespace ai_waveform_setters;
    QORIN_AI_TRACE(listE, 4, nBoardNo, nChannelNo, value.c_str());
    tagBOARD_AI_CHANNEL_PROP& stored = storedChannel(nBoardNo, nChannelNo);
    if (stored.Amplitude.value == kNotUsedFloat)
        return kAmplitude.notUsed();
    const std::optional<Scalar> requested = aoValue(value);
    if (!requested)
        return kAmplitude.notValid();
    const std::string name = perUnitName(nBoardNo, nChannelNo, kAmplitude.name, requested->unit);
    // Must be taken before the engine call, which may overwrite the stored amplitude together with
    // the unit compared here.
    const bool sameKind = requested->hasKind(stored.Amplitude.unit);
    const int32_t amplitude = setChannelPropGeneric(nBoardNo, nChannelNo, name.c_str(), &*requested,
                                                    &stored.Amplitude, kAmplitude.base);
    // Only this result ends the call early; after any other, the range is worked out again from
    // the amplitude that is now stored.
    if (amplitude == ERR_INTERNAL_ERROR)
        return kAmplitude.notValid();
    // The old offset belongs to another quantity, so it gives way to the one the mode's properties
    // provide for the amplitude's unit. Without mode properties it stays as it is.
    if (!sameKind) {
        const PropertyMap* modeProperties =
            prop_util::getChannelModeProperties(PropCall(nBoardNo, nChannelNo).document(),
                                                nChannelNo, PropChannelAI, modeName(nBoardNo, nChannelNo));
        if (modeProperties != nullptr)
            stored.Offset = GetAmplitudeOffsetValueUnits(*modeProperties, stored.Amplitude.unit).second;
    }
    // Has to run before the hardware range is calculated: that call receives only the board and
    // channel numbers, so the new limits must already be in the record.
    followAmplitudeRange(nBoardNo, nChannelNo, stored);
    const int32_t hardwareRange = CalculateRangeForHW(nBoardNo, nChannelNo);
    i2c_transfer::logResultCode(qorinTraceScope, hardwareRange);
    return combineResult(amplitude, hardwareRange);
}

int32_t SetChannelAIOffsetCompensation_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    using namespace ai_waveform_setters;
    QORIN_AI_TRACE(listE, 4, nBoardNo, nChannelNo, value.c_str());
    // Comes before the address check, so without the self tests even a wrong board number answers
    // ERR_INTERNAL_ERROR.
    if (aiSelfTests() == nullptr)
        return ERR_INTERNAL_ERROR;
    // Must stay ahead of storedChannel below, which takes the same two numbers to find the record.
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    // No dictionary lookup takes place here, unlike aoValue, and a text without a valid unit has
    // its own code instead of base + 1.
    const Scalar requested = parseScalar(value.c_str(), nullptr);
    if (!requested.isValid())
        return ERROR_AI_UNIT_NOT_VALID;
    // The engine's result is returned unchanged, ERR_INTERNAL_ERROR included, which the offset and
    // amplitude setters translate.
    return setChannelPropGeneric(nBoardNo, nChannelNo, channelpropai::aioffsetcompensation, &requested,
                                 &storedChannel(nBoardNo, nChannelNo).OffsetCompensation, 126501);
}
