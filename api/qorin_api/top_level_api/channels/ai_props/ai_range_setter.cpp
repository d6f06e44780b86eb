#include "qorin_api/top_level_api/channels/ai_props/ai_range_setter.h"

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
#include "qorin_api/top_level_api/channels/ai_props/ai_sensor_setters.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_shunt_update.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_trace_items.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/amplifier_to_logical.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/find_range_prop.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/range_checks.h"
#include "qorin_api/units/result_merge.h"
#include "qorin_api/units/scalar_text.h"

#include <boost/algorithm/string/predicate.hpp>

#include <algorithm>
#include <cmath>

namespace ai_range_setter {

constexpr int32_t kVolt = 0x10000;
constexpr int32_t kAmpereKind = 0x20000;
constexpr int32_t kMilliAmpere = 0x21003;
constexpr int32_t kOhm = 0x30000;
constexpr int32_t kMilliVoltPerVolt = 0x50000;
constexpr int32_t kMilliVoltPerMilliAmpere = 0x60000;
constexpr uint32_t kModeResistance = 2;
constexpr uint32_t kModeBridge = 5;
// An amplifier correction repeats the checks; a back conversion that warns on every pass
// would otherwise never let them end.
constexpr int kMaxPasses = 5;

Prop::Board* boardProperties(int nBoardNo)
{
    return PropCall(nBoardNo).document();
}

uint32_t unitOfText(const ValueVariant* attribute)
{
    return static_cast<uint32_t>(unitCodeFromName(attribute->toString()));
}

bool isConfigLocked(const Prop::Property& range)
{
    const ValueVariant* config = prop_util::getAttribute(&range, "Config");
    if (config == nullptr)
        return false;
    const std::string text = config->toString();
    return boost::iequals(text, "False") || boost::iequals(text, "Derived");
}

int excitationStep(int nBoardNo, int nChannelNo, uint32_t mode)
{
    if (mode == kModeResistance)
        return _setExcitationForResistance(nBoardNo, nChannelNo);
    if (mode == kModeBridge)
        return _setExcitationForBridge(nBoardNo, nChannelNo);
    return 0;
}

} // namespace ai_range_setter

bool readScalarOrWord(const std::string& text, Scalar* out)
{
    const auto code = static_cast<uint32_t>(GetAIEnumValue(text.c_str(), kAiKindAny));
    if (code == SYMBOL_AUTO || code == SYMBOL_OFF) {
        *out = {static_cast<float>(code), UNIT_PLAIN};
        return true;
    }
    if (code == SYMBOL_PARAM_NOT_KNOWN) {
        *out = parseScalar(text.c_str(), nullptr);
        return out->isValid();
    }
    *out = Scalar {};
    return true;
}

bool referenceListContains(const ValueVariant& list, const ValueVariant& name)
{
    const std::string wanted = name.toString();
    for (const std::string& entry : prop_util::splitReferenceList(list.toString()))
        if (boost::iequals(entry, wanted))
            return true;
    return false;
}

int32_t SetChannelPropAiRange_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    QORIN_AI_TRACE(listE, 4, nBoardNo, nChannelNo, value.c_str());
    if (const int32_t refused = ai_channel_access::checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    tagBOARD_AI_CHANNEL_PROP& stored = ai_channel_access::storedChannel(nBoardNo, nChannelNo);
    const tagBOARD_AI_CHANNEL_PROP before = stored;
    bool ok = false;
    const auto [lower, upper] = parseScalarRange(value, &AiEnumLookup, &ok);
    if (!ok)
        return ERROR_AI_RANGE_NOT_VALID;
    tagBOARD_AI_CHANNEL_PROP requested;
    // The ends may carry different prefixes of one quantity: both are kept in the lower end's.
    requested.RangeMin = lower.value;
    requested.RangeMax = upper.convertTo(lower.unit).value;
    requested.rangeunit = static_cast<uint32_t>(unitCodeFromName(unitName(lower.unit)));
    if (SetChannelPropAiRangeUnit(nBoardNo, nChannelNo, &requested) != 0) {
        QORIN_LOG_DEBUG("RangeUnit setting failed");
        return ERROR_AI_RANGE_NOT_VALID;
    }
    requested.rangeunit = stored.rangeunit;
    const int32_t result = SetChannelPropAiRange(nBoardNo, nChannelNo, &requested);
    if (result > 0)
        stored = before;
    return result;
}

int32_t SetChannelPropAiRange(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP* AiChnProp)
{
    using namespace ai_range_setter;
    QORIN_AI_TRACE(listA, 4, nBoardNo, nChannelNo);
    if (const int32_t refused = ai_channel_access::checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    tagBOARD_AI_CHANNEL_PROP& stored = ai_channel_access::storedChannel(nBoardNo, nChannelNo);
    if (stored.RangeMax == ai_channel_access::kNotUsedFloat)
        return WARNING_AI_RANGE_NOT_USED;
    ai_channel_access::changeFlag(nBoardNo, nChannelNo) = 1;
    stored.RangeMax = AiChnProp->RangeMax;
    stored.RangeMin = AiChnProp->RangeMin;
    const Prop::Property range = FindRangeProp(nBoardNo, nChannelNo, AiChnProp->rangeunit);
    if (range.isEmpty() || isConfigLocked(range))
        return ERROR_AI_RANGE_NOT_VALID;

    tagBOARD_AI_CHANNEL_PROP requested = *AiChnProp;
    int32_t merged = 0;
    const auto step = [&](int32_t result) {
        logNonZero(qorinTraceScope, result);
        merged = combineResult(merged, result);
    };
    for (int pass = 1;; ++pass) {
        step(TestLogicalRange(range, requested));
        step(TestOffsetLimits(range, requested, stored));
        step(excitationStep(nBoardNo, nChannelNo, stored.Mode));
        step(CalculateRangeForHW(nBoardNo, nChannelNo));
        step(TestAmplifierLimits(range, requested, stored));
        if (merged != WARNING_AI_RANGE_ADJUSTED)
            return merged;
        const int32_t backConversion = AmplifierRangeToLogicalRange(nBoardNo, nChannelNo, stored);
        logNonZero(qorinTraceScope, backConversion);
        merged = combineResult(WARNING_AI_RANGE_ADJUSTED, backConversion);
        requested.RangeMax = stored.RangeMax;
        requested.RangeMin = stored.RangeMin;
        if ((pass >= 3 && backConversion == 0) || pass >= kMaxPasses)
            return merged;
    }
}

int32_t _setExcitationForResistance(int nBoardNo, int nChannelNo)
{
    using namespace ai_range_setter;
    QORIN_AI_TRACE(listC, 4, nBoardNo, nChannelNo);
    tagBOARD_AI_CHANNEL_PROP& stored = ai_channel_access::storedChannel(nBoardNo, nChannelNo);
    Prop::Board* board = boardProperties(nBoardNo);
    const char* mode = ai_channel_access::modeName(nBoardNo, nChannelNo);
    const auto rangeUnit = static_cast<int32_t>(stored.rangeunit);
    Prop::Property range =
        prop_util::getChannelModePropertyWithUnit(board, nChannelNo, PropChannelAI, mode, channelpropai::airange,
                                                  rangeUnit);
    const ValueVariant* rangeUnitText = prop_util::getAttribute(&range, "Unit");
    if (rangeUnitText == nullptr)
        return ERROR_AI_RANGE_NOT_VALID;
    const float magnitude = std::max(std::fabs(stored.RangeMax), std::fabs(stored.RangeMin));
    const Scalar largest = Scalar {magnitude, rangeUnit}.convertTo(unitCodeFromName(rangeUnitText->toString()));
    if (!largest.isValid())
        return ERROR_AI_EXCITATION_NOT_VALID;
    IDElementVec& ranges = range.getElements();
    const auto covering = prop_util::findNearestElementAbove(ranges, ValueVariant(largest.value));
    if (covering == ranges.end())
        return ERROR_AI_RANGE_NOT_VALID;
    const int index = prop_util::findElementIndex(ranges, covering->getValue());
    const Prop::Property excitation =
        prop_util::getChannelModePropertyWithUnit(board, nChannelNo, PropChannelAI, mode, channelpropai::aiexcitation,
                                                  kMilliAmpere);
    const ValueVariant* excitationUnit = prop_util::getAttribute(&excitation, "Unit");
    if (excitationUnit == nullptr)
        return ERROR_AI_RANGE_NOT_VALID;
    const IDElementVec& excitations = excitation.getElements();
    if (index < 0 || static_cast<size_t>(index) >= excitations.size() ||
        excitations[static_cast<size_t>(index)].getValue().kind() != ValueVariant::F)
        return ERROR_AI_RANGE_NOT_VALID;
    stored.Excitation = excitations[static_cast<size_t>(index)].getValue().getF();
    stored.ExcitationUnit = unitOfText(excitationUnit);
    return updateChannelShunt(qorinTraceScope, PropCall(nBoardNo, nChannelNo).board(), stored);
}

int32_t _setExcitationForBridge(int nBoardNo, int nChannelNo)
{
    using namespace ai_range_setter;
    QORIN_AI_TRACE(listC, 4, nBoardNo, nChannelNo);
    tagBOARD_AI_CHANNEL_PROP& stored = ai_channel_access::storedChannel(nBoardNo, nChannelNo);
    const int32_t excitationKind = static_cast<int32_t>(stored.ExcitationUnit) & UNIT_KIND_MASK;
    int32_t target = 0;
    if (stored.rangeunit == static_cast<uint32_t>(kMilliVoltPerVolt)) {
        if (excitationKind == kVolt)
            return 0;
        target = kVolt;
    } else if (stored.rangeunit == static_cast<uint32_t>(kMilliVoltPerMilliAmpere)) {
        if (excitationKind == kAmpereKind)
            return 0;
        target = kMilliAmpere;
    } else {
        return ERR_INTERNAL_ERROR;
    }
    const PropertyMap* modeProperties = prop_util::getChannelModeProperties(
        boardProperties(nBoardNo), nChannelNo, PropChannelAI, GetAIEnumText(static_cast<int32_t>(stored.Mode), kAiKindMode));
    const std::string name = std::string("Excitation Unit='") + unitName(target) + "'";
    stored.Excitation = modeProperties != nullptr ? prop_util::getDefaultValue(*modeProperties, name).getF() : 0.0F;
    stored.ExcitationUnit = static_cast<uint32_t>(target);
    return updateChannelShunt(qorinTraceScope, PropCall(nBoardNo, nChannelNo).board(), stored);
}

void setDefaultExcitation(Prop::Board* board, const PropertyMap* modeProperties, int nBoardNo, int nChannelNo,
                          const std::string& modeName, tagBOARD_AI_CHANNEL_PROP* record)
{
    using namespace ai_range_setter;
    if (aiValueCode(record->RangeMax) == ai_channel_access::kNotUsedCode || modeProperties == nullptr)
        return;
    const int32_t rangeKind = static_cast<int32_t>(record->rangeunit) & UNIT_KIND_MASK;
    int32_t target = 0;
    if (rangeKind == kOhm || rangeKind == kMilliVoltPerMilliAmpere)
        target = kMilliAmpere;
    else if (rangeKind == kMilliVoltPerVolt)
        target = kVolt;
    if (target == 0) {
        for (const auto& [name, property] :
             prop_util::getChannelModePropertiesWithPrefix(board, nChannelNo, PropChannelAI, modeName, "Excitation ")) {
            const ValueVariant* defaultIndex = prop_util::getAttribute(&property, "Default");
            if (defaultIndex == nullptr || defaultIndex->toDW() >= property.getElements().size())
                continue;
            record->Excitation = prop_util::getDefaultValue(*modeProperties, name).getF();
            if (const ValueVariant* unit =
                    prop_util::getChannelModeAttribute(board, nChannelNo, PropChannelAI, modeName, name, "Unit"))
                record->ExcitationUnit = unitOfText(unit);
            return;
        }
        return;
    }
    Prop::Property excitation = prop_util::getChannelModePropertyWithUnit(
        board, nChannelNo, PropChannelAI, ai_channel_access::modeName(nBoardNo,
                                                                      nChannelNo), channelpropai::aiexcitation, target);
    const std::string referencing = prop_util::findPropertyNameByPrefix(
        *modeProperties, "", "ReferenceNode", ValueVariant(channelpropai::aiexcitation), &referenceListContains);
    if (!referencing.empty()) {
        const ValueVariant current =
            GetAIChannelPropMemberValue(ai_channel_access::storedChannel(nBoardNo, nChannelNo), referencing);
        Prop::Property resolved;
        prop_util::makeReferenceValue(resolved, modeProperties->at(referencing), &current, modeProperties,
                                      channelpropai::aiexcitation, &target);
        excitation = resolved;
    }
    if (const IDElement* element = prop_util::getDefaultElement(&excitation)) {
        // The default is a number in its property's unit, which may be another prefix of the target's.
        const ValueVariant* unit = prop_util::getAttribute(&excitation, "Unit");
        record->Excitation = element->getValue().getF();
        record->ExcitationUnit = unit != nullptr ? unitOfText(unit) : static_cast<uint32_t>(target);
    }
}
