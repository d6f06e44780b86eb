/*
 * Stores a new input offset or excitation in a channel's record and brings the settings that
 * depend on it back in line. The text setters check the address, parse the text into a temporary
 * record and pass that to the numeric setters. Those work directly on the shared stored record,
 * limit the value by the properties of the range or the mode, and then call recheckRange. The
 * value has to be in the record before that call, since the hardware range calculation gets only
 * the board and channel numbers. The excitation setter finally adapts the shunt.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_offset_excitation_setters.h"

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/top_level_api/PropertyXML/ai_channel_members.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/reference_properties.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_channel_access.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_default_readers.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_prop_value_text.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_range_operations.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_range_setter.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_shunt_update.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_trace_items.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/amplifier_to_logical.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/find_range_prop.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/range_checks.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_prop_support.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/offset_limits.h"
#include "qorin_api/units/result_merge.h"
#include "qorin_api/units/scalar_text.h"

#include <optional>

namespace ai_offset_excitation_setters {

constexpr int32_t kVolt = 0x10000;
constexpr int32_t kAmpereKind = 0x20000;
// A complete unit code, passed on as a unit hint, whereas kAmpereKind is compared with a Scalar's
// kind. kVolt serves both purposes.
constexpr int32_t kMilliAmpere = 0x21003;
constexpr int32_t kOhm = 0x30000;
constexpr uint32_t kMilliVoltPerVolt = 0x50000;
constexpr uint32_t kMilliVoltPerMilliAmpere = 0x60000;
constexpr uint32_t kModeBridge = 5;
// As in the range setter: a back conversion that keeps warning must not keep the loop going.
constexpr int kMaxPasses = 5;

// Which range property the re-check loop uses: found once before it (input offset), or looked
// up again in every pass (excitation, whose range unit may change).
enum class RangeLookup { once, everyPass };

// Runs the hardware range and re-checks its amplifier limits until no correction is left.
template <class Scope>
int32_t recheckRange(Scope& qorinTraceScope, int nBoardNo, int nChannelNo, int32_t result, RangeLookup lookup,
                     const Prop::Property& foundRange)
{
    // A reference, so each pass works on what the previous one wrote into the record.
    tagBOARD_AI_CHANNEL_PROP& stored = ai_channel_access::storedChannel(nBoardNo, nChannelNo);
    for (int pass = 1;; ++pass) {
        // Has to run before the amplifier check of the same pass. Its answer counts only for the
        // excitation, and only while nothing else has been reported; for the input offset it is
        // dropped.
        const int32_t hardware = CalculateRangeForHW(nBoardNo, nChannelNo);
        if (lookup == RangeLookup::everyPass && result == 0)
            result = hardware;
        const Prop::Property range =
            lookup == RangeLookup::once ? foundRange : FindRangeProp(nBoardNo, nChannelNo, stored.rangeunit);
        const int32_t amplifier = TestAmplifierLimits(range, stored, stored);
        logNonZero(qorinTraceScope, amplifier);
        result = combineResult(result, amplifier);
        // Exactly this warning asks for another pass. Success, an error or a different warning
        // ends the loop at once.
        if (result != WARNING_AI_RANGE_ADJUSTED)
            return result;
        // The amplifier range was corrected, so the logical range is derived from it before the
        // hardware range is calculated again.
        const int32_t backConversion = AmplifierRangeToLogicalRange(nBoardNo, nChannelNo, stored);
        logNonZero(qorinTraceScope, backConversion);
        // Starts afresh from the range warning instead of the accumulated result, so a back
        // conversion's answer from an earlier pass does not pile up.
        result = combineResult(WARNING_AI_RANGE_ADJUSTED, backConversion);
        // While the correction persists, passes 1 and 2 always lead to another one. Passes 3 and 4
        // end the loop if the back conversion answered 0, and pass 5 ends it whatever the answer.
        if ((pass >= 3 && backConversion == 0) || pass >= kMaxPasses)
            return result;
    }
}

// The small results of the clamp and the adjuster as excitation codes.
int32_t clampedExcitation(uint8_t& flag, float& stored, const Prop::Property& node, float value)
{
    // Limits first. Only kLimitNoRange leaves this switch, for a property without such limits;
    // every other outcome is final.
    switch (ClampToProgLimits(&flag, &stored, node, value)) {
    case kLimitOk:
        return 0;
    case kLimitTooHigh:
    case kLimitTooLow:
        return WARNING_AI_EXCITATION_ADJUSTED;
    case kLimitNotUsed:
        return WARNING_AI_EXCITATION_NOT_USED;
    case kLimitNoRange:
        break;
    default:
        return ERROR_AI_EXCITATION_NOT_VALID;
    }
    // Reached only without programmable limits. Results the switch below does not name, success
    // among them, are passed through unchanged.
    const int adjusted = AdjustFloatToLower(&flag, &stored, value, node, 1U);
    switch (adjusted) {
    case kLimitTooHigh:
        return ERROR_AI_EXCITATION_TO_HIGH;
    case kLimitTooLow:
        return ERROR_AI_EXCITATION_TO_LOW;
    case kLimitNoTarget:
        return ERROR_AI_EXCITATION_NOT_VALID;
    case kLimitAdjusted:
        return WARNING_AI_EXCITATION_ADJUSTED;
    case kLimitNotUsed:
        return WARNING_AI_EXCITATION_NOT_USED;
    default:
        return adjusted;
    }
}

// A bridge measures in mV/V with a voltage excitation and in mV/mA with a current one.
bool followExcitationKind(tagBOARD_AI_CHANNEL_PROP& stored, int32_t excitationKind)
{
    // The whole unit code is compared, not just its kind, so a bridge range in any other unit ends
    // in the false below, which the caller answers with ERR_INTERNAL_ERROR.
    if (stored.rangeunit == kMilliVoltPerVolt) {
        if (excitationKind != kVolt)
            stored.rangeunit = kMilliVoltPerMilliAmpere;
        return true;
    }
    if (stored.rangeunit == kMilliVoltPerMilliAmpere) {
        if (excitationKind != kAmpereKind)
            stored.rangeunit = kMilliVoltPerVolt;
        return true;
    }
    return false;
}

// The excitation unit a referenced excitation variant must have, by the range's kind.
std::optional<int32_t> excitationUnitHint(uint32_t rangeUnit)
{
    // Drops everything but the kind, so differently prefixed units of one kind get the same hint.
    const auto kind = static_cast<int32_t>(rangeUnit) & UNIT_KIND_MASK;
    // Ranges per milliampere and resistance ranges are measured with a current.
    if (kind == static_cast<int32_t>(kMilliVoltPerMilliAmpere) || kind == kOhm)
        return kMilliAmpere;
    if (kind == static_cast<int32_t>(kMilliVoltPerVolt))
        return kVolt;
    // No hint for the remaining kinds; the caller then passes a null pointer.
    return std::nullopt;
}

bool isNotUsed(const Scalar& value)
{
    // Compares the marker code of the value alone; the unit plays no part.
    return aiValueCode(value.value) == ai_channel_access::kNotUsedCode;
}

} // namespace ai_offset_excitation_setters

int32_t SetChannelPropAiInputOffset_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    // The text is read in the stored range's unit, so the address must be valid first.
    if (const int32_t refused = ai_channel_access::checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    tagBOARD_AI_CHANNEL_PROP requested;
    // Marker words are tried before numbers. A known word travels on as its code in the float
    // member, without any unit conversion.
    const auto code = static_cast<uint32_t>(GetAIEnumValue(value.c_str(), kAiKindAny));
    requested.inputoffset = static_cast<float>(code);
    if (code == SYMBOL_PARAM_NOT_KNOWN) {
        const Scalar offset = parseScalar(value.c_str(), nullptr);
        if (!offset.isValid())
            return ERROR_AI_INPUTOFFSET_NOT_VALID;
        const uint32_t rangeUnit = ai_channel_access::storedChannel(nBoardNo, nChannelNo).rangeunit;
        // Masking the range unit down to its kind leaves the unprefixed unit, which is what the
        // numeric setter expects: for a range in mV the text "5 mV" arrives as 0.005.
        const Scalar converted = offset.convertTo(static_cast<int32_t>(rangeUnit) & UNIT_KIND_MASK);
        if (!converted.isValid())
            return ERROR_AI_INPUTOFFSET_NOT_VALID;
        requested.inputoffset = converted.value;
    }
    return SetChannelPropAiInputOffset(nBoardNo, nChannelNo, requested);
}

int32_t SetChannelPropAiInputOffset(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP& AiChnProp)
{
    using namespace ai_offset_excitation_setters;
    QORIN_AI_TRACE(listA, 3, nBoardNo, nChannelNo);
    if (const int32_t refused = ai_channel_access::checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    tagBOARD_AI_CHANNEL_PROP& stored = ai_channel_access::storedChannel(nBoardNo, nChannelNo);
    // Held in a local for the whole call: the elements and the iterator below point into it, and
    // recheckRange gets it as the range for all its passes.
    Prop::Property range = FindRangeProp(nBoardNo, nChannelNo, stored.rangeunit);
    if (range.isEmpty())
        return ERROR_AI_RANGE_NOT_VALID;
    IDElementVec& elements = range.getElements();
    // The offset band may depend on the range, so the listed range nearest above the stored
    // maximum is chosen.
    const auto element = prop_util::findNearestElementAbove(elements, ValueVariant(stored.RangeMax));
    OffsetLimits limits;
    // When no listed range reaches that high, the limits come from the attributes of the property
    // alone.
    const int32_t read = getOffsetLimits(&limits, element != elements.end() ? &element->getAttributes() : nullptr,
                                         &range.getAttributes());
    if (read != 0) {
        logNonZero(qorinTraceScope, read);
        return read;
    }
    // Set only after the limits could be read, so the refusals above leave both flag and record
    // untouched.
    ai_channel_access::changeFlag(nBoardNo, nChannelNo) = 1;
    stored.inputoffset = AiChnProp.inputoffset;
    // The record is at once the input and the place for corrections, which is why the unchecked
    // offset was stored first. The output check then sees the corrected value.
    const int32_t input = InputOffsetCheck(limits, stored, stored);
    logNonZero(qorinTraceScope, input);
    const int32_t output = OutputOffsetCheck(limits, stored);
    logNonZero(qorinTraceScope, output);
    const int32_t result = combineResult(input, output);
    // An error skips the range calculation; a warning goes on and is merged with what the range
    // check finds.
    if (result > 0)
        return result;
    return recheckRange(qorinTraceScope, nBoardNo, nChannelNo, result, RangeLookup::once, range);
}

int32_t SetChannelPropAiExcitation_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    // Checked here because the numeric setter indexes the stored record without a check of its
    // own.
    if (const int32_t refused = ai_channel_access::checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    // While the stored excitation is the not-used marker the text is not even parsed: "2.5 V" and
    // a meaningless word get the same warning.
    if (ai_channel_access::storedChannel(nBoardNo, nChannelNo).Excitation == ai_channel_access::kNotUsedFloat)
        return WARNING_AI_EXCITATION_NOT_USED;
    Scalar excitation;
    // The enum lookup lets the parser accept marker words besides numbers with a unit.
    if (parseScalarText(&excitation, value.c_str(), &AiEnumLookup) == nullptr || !excitation.isValid())
        return ERROR_AI_EXCITATION_NOT_VALID;
    tagBOARD_AI_CHANNEL_PROP requested;
    requested.Excitation = excitation.value;
    requested.ExcitationUnit = static_cast<uint32_t>(excitation.unit);
    return SetChannelPropAiExcitation(nBoardNo, nChannelNo, requested);
}

int32_t SetChannelPropAiExcitation(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP& AiChnProp)
{
    using namespace ai_offset_excitation_setters;
    // Copied before anything is written, so the request stays intact even if AiChnProp is the
    // stored record itself.
    const Scalar requested {AiChnProp.Excitation, static_cast<int32_t>(AiChnProp.ExcitationUnit)};
    QORIN_AI_TRACE(listA, 3, nBoardNo, nChannelNo);
    tagBOARD_AI_CHANNEL_PROP& stored = ai_channel_access::storedChannel(nBoardNo, nChannelNo);
    // Must come before the property lookup: excitationUnitHint reads the range unit that is
    // switched here.
    if (stored.Mode == kModeBridge && !followExcitationKind(stored, requested.kind()))
        return ERR_INTERNAL_ERROR;
    QorinBoard* board = &PropCall(nBoardNo, nChannelNo).board();
    Prop::Board* properties = board->getProperties();
    const char* mode = ai_channel_access::modeName(nBoardNo, nChannelNo);
    // A mode can have several excitation properties, so the one fitting the requested unit is
    // picked.
    Prop::Property excitation = prop_util::getChannelModePropertyWithUnit(properties, nChannelNo, PropChannelAI, mode,
                                                                         channelpropai::aiexcitation, requested.unit);
    const PropertyMap* modeProperties = prop_util::getChannelModeProperties(properties, nChannelNo, PropChannelAI, mode);
    if (modeProperties == nullptr) {
        QORIN_LOG_ERROR("Mode props not found");
        return ERR_INTERNAL_ERROR;
    }
    // Looks for a property of the mode that names the excitation in its ReferenceNode list. If
    // there is one, its current setting decides which excitation variant applies, and that variant
    // replaces the property found above.
    const std::string referencing = prop_util::findPropertyNameByPrefix(
        *modeProperties, "", "ReferenceNode", ValueVariant(channelpropai::aiexcitation), &referenceListContains);
    if (!referencing.empty()) {
        const ValueVariant current = GetAIChannelPropMemberValue(stored, referencing);
        const std::optional<int32_t> hint = excitationUnitHint(stored.rangeunit);
        Prop::Property resolved;
        // The hint is passed by address and has to outlive this call, hence the named local.
        prop_util::makeReferenceValue(resolved, modeProperties->at(referencing), &current, modeProperties,
                                      channelpropai::aiexcitation, hint ? &*hint : nullptr);
        excitation = resolved;
    }
    const ValueVariant* unitText = prop_util::getAttribute(&excitation, "Unit");
    if (unitText == nullptr)
        return ERROR_AI_EXCITATION_NOT_VALID;
    const int32_t propertyUnit = unitCodeFromName(unitText->toString());
    // Fails when the kinds differ, for instance a current requested where the property is in
    // volts.
    const Scalar converted = requested.convertTo(propertyUnit);
    if (!converted.isValid())
        return ERROR_AI_EXCITATION_NOT_VALID;
    uint8_t& flag = ai_channel_access::changeFlag(nBoardNo, nChannelNo);
    int32_t result = 0;
    // Checked in the property's unit, kept in the caller's; a marker stays a marker. A refused
    // value leaves the stored excitation as it was, in its own unit.
    const Scalar previous {stored.Excitation, static_cast<int32_t>(stored.ExcitationUnit)};
    float checked = previous.value;
    // The old value is brought into the property's unit only when that is possible; a value of
    // another kind keeps its bare number as the starting point.
    if (!isSpecialValue(previous.value) && previous.hasKind(propertyUnit))
        checked = previous.convertTo(propertyUnit).value;
    // A listed value is taken as it is, without clamping. The flag is set by hand here, while the
    // clamp helpers get it by reference.
    if (ai_channel_access::isListed(excitation, converted.value)) {
        checked = converted.value;
        flag = 1;
    } else {
        result = clampedExcitation(flag, checked, excitation, converted.value);
    }
    // Zero and negative results store the value; a positive one is a refusal.
    if (result <= 0) {
        // With a property in V and a request of 5000 mV, 5 is checked. If that is clamped to 2.5,
        // the record gets 2500 with the unit mV. A marker must not be scaled, or it would no
        // longer be recognised.
        stored.Excitation = isSpecialValue(checked) ? checked
                                                    : Scalar {checked, propertyUnit}.convertTo(requested.unit).value;
        stored.ExcitationUnit = static_cast<uint32_t>(requested.unit);
    }
    // Runs after a refused value too, since the bridge's range unit may have been switched
    // already. The empty property is never read, because every pass looks up its own.
    result = recheckRange(qorinTraceScope, nBoardNo, nChannelNo, result, RangeLookup::everyPass, Prop::Property {});
    // Derives the logical range once more even if the loop made no correction; the answer is not
    // merged into the result.
    AmplifierRangeToLogicalRange(nBoardNo, nChannelNo, stored);
    if (const PropertyMap* again = prop_util::getChannelModeProperties(properties, nChannelNo, PropChannelAI, mode)) {
        // Read in the unit that is now stored, so the default fits the kind of the excitation just
        // set.
        const Scalar target = getShuntTargetDefault(*again, static_cast<int32_t>(stored.ExcitationUnit));
        // If both are in use, the user's own target is kept; if neither is, there is nothing to
        // change.
        if (isNotUsed(stored.ShuntTarget) != isNotUsed(target))
            stored.ShuntTarget = target;
    }
    // Last, because the shunt is worked out from the stored record, which by now holds the final
    // excitation and target.
    return combineResult(updateChannelShunt(qorinTraceScope, *board, stored), result);
}
