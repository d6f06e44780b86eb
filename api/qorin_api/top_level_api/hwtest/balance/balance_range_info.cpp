/*
 * Turns the properties of an analog-input channel into the range data, limit texts and scale
 * factors that the balance check works with. The property readers go through propertiesOf to the
 * board's property tree, while getHWRangeBoundary asks the board's calibration access instead.
 * Results go to the caller's out parameters and status codes come back as return values, except
 * for isInputTypeSupported, which answers directly. Nothing is kept between calls, so the
 * functions may be called in any order.
 */
#include "qorin_api/top_level_api/hwtest/balance/balance_range_info.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/PropertyXML/ai_enum_dictionary.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/hwtest/balance/balance_codes.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/scalar_text.h"

#include <boost/algorithm/string/predicate.hpp>

#include <cmath>

namespace balance {

namespace {


Prop::Board* propertiesOf(int nBoardNo)
{
    // The number must name a board the manager has, because the board is used right away to reach
    // its properties.
    return QorinBoardMgr::instance()->getBoard(nBoardNo)->getProperties();
}

// A range takes part unless its attribute reads "false", letter case ignored.
bool flagOf(const IDElement& element, const char* name)
{
    const ValueVariant* attribute = element.getAttributes().find(name);
    return attribute == nullptr || !boost::iequals(attribute->toString(), "false");
}

} // namespace

int GetCalibrationRanges(int nBoardNo, int nChannelNo, std::vector<BalanceRangeInfo>& out)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, int nChannelNo = {},", nBoardNo, nChannelNo);
    // Cleared before the first exit, so a caller that reuses its vector never sees ranges of an
    // earlier channel, even when an error is returned.
    out.clear();
    const Prop::Property range = prop_util::getChannelModePropertyWithUnit(
        propertiesOf(nBoardNo), nChannelNo, PropChannelAI, "Calibration", channelpropai::airange, kUnitVolt);
    if (range.isEmpty())
        return 0;
    // The unit is an attribute of the whole property, not of its elements, so one lookup serves
    // all ranges. Without it the numbers could not be converted to volts.
    const ValueVariant* unit = range.getAttributes().find("Unit");
    if (unit == nullptr)
        return ERR_INTERNAL_ERROR;
    const std::string unitText = unit->toString();
    const int32_t code = unitCodeFromName(unitText);
    for (const IDElement& element : range.getElements()) {
        BalanceRangeInfo info;
        // The text keeps the property's own unit while rangeVolts is converted: a value of 100
        // with the unit "mV" gives "100 mV" here and 0.1 V below.
        info.sRange = element.getValue().toString() + " " + unitText;
        const float first = element.getValue().getSpan().high;
        // The upper end of the element's span stands for the range, taken without its sign, so the
        // stored range is not negative.
        info.rangeVolts = Scalar {std::fabs(first), code}.convertTo(kUnitVolt);
        info.sRangeVolts = info.rangeVolts.toString();
        info.bGain = flagOf(element, "Gain");
        info.bOffsetTest = flagOf(element, "OffsetTest");
        out.push_back(std::move(info));
    }
    return 0;
}

// Only the text and the unit code are written; the number in out->rangeVolts keeps what the caller
// had there. The board and channel numbers play no part.
int getRangeInfo(int, int, const tagBOARD_AI_CHANNEL_PROP* Prop, BalanceRangeInfo* out, int kind)
{
    QORIN_TRACE_SCOPE(4, "void");
    if (out == nullptr || Prop == nullptr)
        return ERR_INTERNAL_ERROR;
    out->sRange.clear();
    const auto unit = static_cast<int32_t>(Prop->rangeunit);
    // Limits are read for kind 4 only. With another kind both are 0, so the equal-magnitude branch
    // below yields a single zero text.
    const Scalar lo {kind == 4 ? Prop->RangeMin : 0.0f, unit};
    const Scalar hi {kind == 4 ? Prop->RangeMax : 0.0f, unit};
    const std::string tlo = formatScalar(lo);
    const std::string thi = formatScalar(hi);
    // A symmetric range is shortened to its positive limit: -10 V and 10 V give "10 V", and with
    // the limits swapped the text of lo is taken instead. Limits of 0 V and 10 V differ in
    // magnitude and give "0 V..10 V".
    if (lo.abs() == hi.abs())
        out->sRange = hi.value >= 0.0f ? thi : tlo;
    else
        out->sRange = tlo + ".." + thi;
    out->rangeVolts.unit = unit;
    return 0;
}

int getHWRangeBoundary(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP* Prop, float* Value)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, int nChannelNo = {}, PBOARD_AI_CHANNEL_PROP Prop = {},,",
                      nBoardNo, nChannelNo, static_cast<const void*>(Prop));
    const std::shared_ptr<QorinBoardBackends> backends = QorinBoardMgr::instance()->getBoard(nBoardNo)->getBackends();
    // A board without backends is handled like one without calibration access. On this exit, and
    // when the read below fails, *Value stays untouched.
    const auto access = backends != nullptr ? backends->getCalAccess() : nullptr;
    if (access == nullptr || Value == nullptr)
        return ERR_INTERNAL_ERROR;
    _sValNode node;
    if (access->getHWRange(nBoardNo, nChannelNo, cal::eHWRBASECAL, node) != 0)
        return ERR_INTERNAL_ERROR;
    // A successful read can still find no matching range; an ID of -1 marks that case.
    if (node.ID != -1) {
        *Value = node.fVal;
        return 0;
    }
    QORIN_LOG_DEBUG("Failed to retrieve HWRangeNode, eHWRBASECAL");
    *Value = 0.0f;
    return ERR_INTERNAL_ERROR;
}

bool isInputTypeSupported(int nBoardNo, int nChannelNo, const char* mode, const char* inputType)
{
    const Prop::Property* property =
        prop_util::getChannelModeProperty(propertiesOf(nBoardNo), nChannelNo, PropChannelAI, mode,
                                          channelpropai::aiinputtype);
    if (property == nullptr)
        return false;
    // The input type's text is translated to its number once, and the elements are then compared
    // as unsigned numbers, not as strings.
    const auto wanted = static_cast<uint32_t>(GetAIEnumValue(inputType, kAiKindAny));
    for (const IDElement& element : property->getElements())
        if (element.getValue().getDW() == wanted)
            return true;
    return false;
}

// The factor depends on eMode, and out is written only when 0 is returned. Its unit is the range
// unit in all supported modes.
int BalanceChnProps::getScaleFactor(Scalar& out) const
{
    const float perRangeUnit = RangeUnit.toBaseUnit().value; // 0.001 for mV
    const int32_t unit = RangeUnit.unit;
    switch (eMode) {
    case 0:
    case 1:
    case 4:
        // With mV as range unit this is 1 / 0.001 = 1000.
        out = {1.0f / perRangeUnit, unit};
        return 0;
    case 2:
        // This mode divides by the excitation current, so an excitation that is not a current
        // cannot give a factor.
        if (!ExcitationValue.hasKind(kUnitAmpere))
            return ERROR_AI_RANGE_NOT_VALID;
        // An excitation of 4 mA and a range unit of mV give 1 / (0.004 * 0.001) = 250000.
        out = {1.0f / (ExcitationValue.convertTo(kUnitAmpere).value * perRangeUnit), unit};
        return 0;
    case 5:
        if (ExcitationValue.hasKind(kUnitVolt)) {
            // The range unit does not enter the value here: 5 V excitation gives 1000 / 5 = 200,
            // and below, 4 mA gives 1000 / 4 = 250.
            out = {1000.0f / ExcitationValue.convertTo(kUnitVolt).value, unit};
            return 0;
        }
        if (ExcitationValue.hasKind(kUnitAmpere)) {
            out = {1000.0f / ExcitationValue.convertTo(kUnitMilliAmpere).value, unit};
            return 0;
        }
        return ERROR_AI_RANGE_NOT_VALID;
    case 3:
    case 6:
    case 7:
    case 8:
    case 9:
        return ERR_FUNCTION_NOT_IMPLEMENTED;
    default:
        return ERR_INTERNAL_ERROR;
    }
}

} // namespace balance
