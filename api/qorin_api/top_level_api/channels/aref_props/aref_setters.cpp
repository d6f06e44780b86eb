/*
 * Changes the mode, unit and value of a board's reference output in the device record and marks
 * the record as changed. Selecting a mode loads that mode's default value and unit. A value text
 * is parsed, its unit is stored, and the number is then clamped to the mode's range or matched to
 * a calibrated real step, which is rounded up to a nominal step. The order matters, because the
 * step lookup picks its property by the stored unit. The integer commands at the end build texts
 * and go through the same text interface.
 */
#include "qorin_api/top_level_api/channels/aref_props/aref_setters.h"

#include "qorin_api/top_level_api/PropertyXML/aref_enum_table.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/top_level_api/channels/aref_props/aref_channel_access.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_prop_support.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_prop_trace.h"
#include "qorin_api/top_level_api/parameters/param_text/make_target_string.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/units/scalar_text.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace aref_setters_detail {

using namespace aref_channel_access;

constexpr int32_t kModeKind = static_cast<int32_t>(kARefKindMode);

// Turns the clamp's limit codes into API codes; other results, 0 among them, pass through
// unchanged.
int32_t mapClamp(int result)
{
    switch (result) {
    case kLimitTooHigh: return ERROR_AREF_VALUE_TO_HIGH;
    case kLimitTooLow: return ERROR_AREF_VALUE_TO_LOW;
    default: return result;
    }
}

// The counterpart for nominal steps, where a rounded value is a warning and a missing target step
// makes the value not valid.
int32_t mapAdjust(int result)
{
    switch (result) {
    case kLimitAdjusted: return WARNING_AREF_VALUE_ADJUSTED;
    case kLimitNotUsed: return WARNING_AREF_VALUE_NOT_USED;
    case kLimitTooHigh: return ERROR_AREF_VALUE_TO_HIGH;
    case kLimitTooLow: return ERROR_AREF_VALUE_TO_LOW;
    case kLimitNoTarget: return ERROR_AREF_VALUE_NOT_VALID;
    default: return result;
    }
}

// The value properties of the mode, the first in name order whose "Default" indexes one of its
// elements; null when none has.
const std::string* defaultValueName(const PropertyMap& values)
{
    for (const auto& [name, property] : values) {
        const ValueVariant* index = property.getAttributes().find("Default");
        // An index equal to the element count is already out of range: with two elements only 0
        // and 1 count. Such a property is passed over and the next name is tried.
        if (index != nullptr && index->toDW() < property.getElements().size())
            return &name;
    }
    return nullptr;
}

// A "%f" number; none for a text that does not start with one.
bool readNumber(const char* text, float* out)
{
    // sscanf gives 0 for a text like \"none\" and EOF for an empty one, so only an exact 1 means
    // that out was written. Text after the number is ignored.
    return std::sscanf(text, "%f", out) == 1;
}

// The node of the calibration steps, null when the document or the path is missing. It is only a
// handle into the board's document, so it must not be used after that document is gone.
pugi::xml_node intRefNode(int nBoardNo)
{
    const auto document = PropCall(nBoardNo).board().getBaseEepromXml();
    if (document == nullptr)
        return {};
    // The path starts below the root element, whose own name is not checked.
    return document->document_element().first_element_by_path("BaseCal/IntRef");
}

// Leading and trailing white space removed.
std::string trimmed(const char* text)
{
    std::string value(text);
    const auto first = value.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    // Both ends are inclusive, hence the + 1: in \" 4.9991\\n\" the first kept position is 1 and
    // the last is 6, which gives 6 characters.
    return value.substr(first, value.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace aref_setters_detail

using namespace aref_setters_detail;

int32_t SetChannelPropARefMode_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    return SetChannelPropARefMode(nBoardNo, nChannelNo,
                                  static_cast<int32_t>(StrToEnum_ARef(value.c_str(), kARefKindMode)));
}

int32_t SetChannelPropARefMode(int32_t nBoardNo, int32_t nChannelNo, int32_t mode)
{
    // The code is turned back into its name because the property tree is searched by name. A text
    // in mixed case thus ends up with the tree's own spelling.
    const char* name = EnumToStr_ARef(mode, kModeKind);
    // The mode is looked up before the address is checked, so a board without properties answers
    // with the mode error, not the board error.
    if (prop_util::getChannelModeProperties(properties(nBoardNo), nChannelNo, PropChannelARef, name) == nullptr)
        return ERROR_AREF_MODE_NOT_VALID;
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    const int32_t previous = storedChannel(nBoardNo).mode;
    if (SetChannelPropARefDefault(nBoardNo, nChannelNo, mode) == 0 && storedChannel(nBoardNo).mode != previous)
        deviceRecord(nBoardNo)->m_aref_changed = 1;
    return 0;
}

int32_t SetChannelPropARefDefault(int32_t nBoardNo, int32_t nChannelNo, int32_t mode)
{
    QN_CHANNEL_PROP_TRACE(3, nBoardNo, nChannelNo,
                          ::uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP ARefChnProp = {...},"});
    Prop::Board* board = properties(nBoardNo);
    const char* name = EnumToStr_ARef(mode, kModeKind);
    // Nothing has been written at this point, so an unknown mode leaves the record as it was. The
    // -1 is not an API code.
    if (prop_util::getChannelModeProperties(board, nChannelNo, PropChannelARef, name) == nullptr) {
        QORIN_LOG_ERROR("Mode not found");
        return -1;
    }
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    ARefChannelProp& stored = storedChannel(nBoardNo);
    stored.mode = mode;
    // The unit is reset first, so a mode without a usable default, or a default without a
    // \"Unit\", ends with the plain unit. The old number stays in the first case.
    stored.unit = UNIT_PLAIN;
    const PropertyMap values =
        prop_util::getChannelModePropertiesWithPrefix(board, nChannelNo, PropChannelARef, name, channelproparef::arefvalueprefix);
    // The default is an index into the property's elements: with steps 2.5, 5 and 10 and
    // \"Default\" 0 the stored value becomes 2.5. The picked name points into the local map, which
    // must stay alive until the unit is read.
    if (const std::string* picked = defaultValueName(values); picked != nullptr) {
        stored.value = prop_util::getDefaultValue(values, *picked).getF();
        if (const ValueVariant* unit = values.at(*picked)->getAttributes().find("Unit"); unit != nullptr)
            stored.unit = unitCodeFromName(unit->toString());
    }
    // Set even when the same mode is loaded again, since the defaults may have replaced a value
    // set later.
    deviceRecord(nBoardNo)->m_aref_changed = 1;
    return 0;
}

int32_t SetChannelPropARefValue_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    QN_CHANNEL_PROP_TRACE(3, nBoardNo, nChannelNo,
                          ::uni::log::CStringItem {" const char* String = '%s' (0x%p),",
                                                   " const char* String = %s (0x%p),", value.c_str()});
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    ARefChannelProp& stored = storedChannel(nBoardNo);
    // A channel marked as not used refuses a new value before the text is parsed, so its unit
    // stays too. Loading a mode with a default overwrites the mark.
    if (stored.value == kValueNotUsed)
        return WARNING_AREF_VALUE_NOT_USED;
    const Scalar parsed = parseScalar(value.c_str(), &StrToEnum_ARef);
    // Infinite and NaN inputs must stop here: the step search tests !(number > requested), which
    // is true for each number when the request is NaN and would pick the largest step.
    if (!parsed.isValid() || !std::isfinite(parsed.value))
        return ERROR_AREF_VALUE_NOT_VALID;
    const int32_t previousUnit = stored.unit;
    // The unit has to be stored before the value, because lookupRealValue chooses its property by
    // the stored unit. An unsuitable unit such as \"5 Hz\" is reported as a value that is not
    // valid.
    if (SetChannelPropARefValueUnit(nBoardNo, 0, unitCodeFromName(unitName(parsed.unit))) != 0) {
        QORIN_LOG_DEBUG("ValueUnit setting failed");
        return ERROR_AREF_VALUE_NOT_VALID;
    }
    const int32_t result = SetChannelPropARefValue(nBoardNo, 0, {parsed.value, stored.unit});
    // A value refused outright changes nothing, its unit neither.
    if (result == ERROR_AREF_VALUE_NOT_VALID)
        stored.unit = previousUnit;
    return result;
}

int32_t SetChannelPropARefValueUnit(int32_t nBoardNo, int32_t nChannelNo, int32_t unit)
{
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    int32_t propertyUnit = UNIT_INVALID;
    // Converting a trial 1.0 shows whether the unit fits the property: mV fits a property in V,
    // while a unit of another kind does not.
    if (!unitOf(currentValueProperty(nBoardNo, nChannelNo, unit), &propertyUnit) ||
        !Scalar {1.0F, unit}.convertTo(propertyUnit).isValid())
        return ERROR_AREF_UNIT_NOT_VALID;
    ARefChannelProp& stored = storedChannel(nBoardNo);
    // Only the unit code is replaced; the stored number is not converted. The record is marked
    // only if the code differs.
    if (stored.unit != unit) {
        stored.unit = unit;
        deviceRecord(nBoardNo)->m_aref_changed = 1;
    }
    return 0;
}

int32_t SetChannelPropARefValueUnit_Str(int32_t nBoardNo, int32_t nChannelNo, const char* unit)
{
    if (unit == nullptr)
        return ERROR_AREF_UNIT_NOT_VALID;
    return SetChannelPropARefValueUnit(nBoardNo, nChannelNo, unitCodeFromName(unit));
}

int32_t SetChannelPropARefValue(int32_t nBoardNo, int32_t nChannelNo, Scalar value)
{
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    ARefChannelProp& stored = storedChannel(nBoardNo);
    // Repeated from the text setter because this function can also be called directly.
    if (stored.value == kValueNotUsed)
        return WARNING_AREF_VALUE_NOT_USED;
    QorinDeviceRecord& record = *deviceRecord(nBoardNo);
    record.m_aref_changed = 1;
    // The check rewrites value in place, so what is stored below is the clamped or rounded number,
    // not the one requested.
    const int32_t result =
        checkARefValue(nBoardNo, 0, GetChannelModeName(&record, 0, PropChannelARef), record.m_aref_changed, value);
    // Too high and too low are error codes, yet the limit is stored: 12 V in a 0 to 10 V range
    // returns ERROR_AREF_VALUE_TO_HIGH and leaves 10.
    if (result != ERROR_AREF_VALUE_NOT_VALID)
        stored.value = value.value;
    return result;
}

int32_t checkARefValue(int32_t nBoardNo, int32_t nChannelNo, const char* mode, uint8_t& changed, Scalar& value)
{
    const Prop::Property property = valueProperty(nBoardNo, nChannelNo, mode, value.unit);
    int32_t unit = UNIT_INVALID;
    if (!unitOf(property, &unit))
        return ERROR_AREF_VALUE_NOT_VALID;
    // Limits and steps are compared in the property's unit, so the request is converted first and
    // the result is converted back at the end.
    const Scalar requested = value.convertTo(unit);
    if (!requested.isValid())
        return ERROR_AREF_VALUE_NOT_VALID;
    float checked = requested.value;
    int32_t result = 0;
    if (HasProgLimits(property)) {
        // With a range the calibration is not consulted.
        result = mapClamp(ClampToProgLimits(&changed, &checked, property, requested.value));
    } else {
        ARefRealValue real;
        // A request below the lowest real step has nothing to round from and is refused: 2.4 V
        // fails when the lowest step is 2.4998 V.
        if (lookupRealValue(nBoardNo, nChannelNo, requested, real) != 0 || real.index < 0)
            return ERROR_AREF_VALUE_NOT_VALID;
        // The real step, not the request, is rounded up. With nominal steps 2.5, 5 and 10 V, a
        // request of 9.999 V finds 9.9987 V and gives 10 V, but 9 V finds 4.9991 V and gives 5 V.
        result = mapAdjust(AdjustFloatToHigher(&changed, &checked, real.value.value, property));
    }
    value = Scalar {checked, unit}.convertTo(value.unit);
    return result;
}

int32_t lookupRealValue(int32_t nBoardNo, int32_t nChannelNo, const Scalar& value, ARefRealValue& real)
{
    QN_CHANNEL_PROP_TRACE(3, nBoardNo, nChannelNo);
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    int32_t unit = UNIT_INVALID;
    // The property follows the unit in the record, not the unit of the passed value. The
    // calibration texts carry no unit and are taken as numbers in this property's unit.
    if (!unitOf(currentValueProperty(nBoardNo, nChannelNo, storedChannel(nBoardNo).unit), &unit))
        return ERROR_AREF_VALUE_NOT_VALID;
    const Scalar requested = value.convertTo(unit);
    const pugi::xml_node steps = intRefNode(nBoardNo);
    if (!steps || !steps.first_child())
        return ERR_INTERNAL_ERROR;
    int32_t index = -1;
    // The lowest float lets the first readable step at or below the request win, even a negative
    // one.
    float best = std::numeric_limits<float>::lowest();
    int32_t position = 0;
    for (const pugi::xml_node step : steps.children()) {
        float number = 0.0F;
        // All steps are visited, so they need not be sorted. A step equal to the request counts,
        // and >= lets the later of two equal steps win.
        if (readNumber(trimmed(step.child_value()).c_str(), &number) && !(number > requested.value) && number >= best) {
            best = number;
            index = position;
        }
        // Unreadable steps are counted as well, so index is the position among the children and
        // not among the numbers.
        ++position;
    }
    // Written even when no step fits, with index -1; the earlier returns leave real as it was.
    real = {index, {best, unit}};
    return index < 0 ? ERR_INTERNAL_ERROR : 0;
}

int32_t SetARef0Mode(int32_t nBoardNo, int32_t mode)
{
    QORIN_TRACE_ITEMS(3, ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo),
                      ::uni::log::intItem(" int mode = %d,", mode));
    // The cast makes a negative board number a huge one, so a single comparison covers both ends.
    if (static_cast<unsigned>(nBoardNo) > 128)
        return ERR_BOARD_NOT_FOUND;
    const char* name = EnumToStr_ARef(mode, kModeKind);
    // A code without a name yields an empty text, which is refused before a target is built.
    if (*name == '\0')
        return ERR_INTERNAL_ERROR;
    return InternalSetParamStruct_str(MakeTargetString(nBoardNo, PropChannelARef, 0), channelproparef::arefmode, name);
}

int32_t SetARef0Val(int32_t nBoardNo, int32_t nVal)
{
    QORIN_TRACE_ITEMS(3, ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo),
                      ::uni::log::intItem(" int nVal = %d,", nVal));
    // Checked first because the number becomes part of an element name: 1 to 8 map to ID0 to ID7.
    if (nVal < 1 || nVal > 8) {
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(ERROR_INTCAL_REF_VAL_NOT_VALID));
        return ERROR_INTCAL_REF_VAL_NOT_VALID;
    }
    // The step is found by its name, not by its position, and a board may have fewer than eight.
    const pugi::xml_node step = intRefNode(nBoardNo).child(("ID" + std::to_string(nVal - 1)).c_str());
    if (!step)
        return ERR_INTERNAL_ERROR;
    // The calibration text is a bare number and the value setter refuses one without a unit, so V
    // is added: step 2 with \" 4.9991\\n\" is sent as \"4.9991V\". The nominal rounding still
    // applies, so the usual result is the adjusted warning.
    return InternalSetParamStruct_str(MakeTargetString(nBoardNo, PropChannelARef, 0), channelproparef::arefvalue,
                                      trimmed(step.child_value()) + "V");
}
