/*
 * Works out the excitation DAC settings of a multi-input channel and the shunt DAC code of a
 * bridge channel. The channel's mode and input type pick the calculation, and a power limit
 * couples the two outputs: a given voltage caps the current, a given current caps the voltage. The
 * two ceiling functions are bound to that limit and handed to the dual DAC handler, which calls
 * them back. Bridge shunt codes also use the completion voltage from the channel's last mode
 * check, when there is one.
 */
#include "qorin_api/top_level_api/boards/73XX_MULTI/excitation_hsmulti.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/front_end_steps.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_ai/shunt_calibration.h"
#include "qorin_api/units/scalar_text.h"

#include <pugixml.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace paramupdateai {
namespace excitation_hsmulti_detail {

using front_end_73xx::foldStep;

constexpr int32_t kVolt = 0x10000;
constexpr int32_t kAmpere = 0x20000;
constexpr int32_t kMilliampere = 0x21003;
// In milliwatts, since dividing by volts gives milliamperes: 650 / 10 V = 65 mA.
constexpr float kPowerLimit = 650.0F;
constexpr float kPowerLimitAt24V = 1000.0F;

constexpr uint32_t kModeResistance = 2;
constexpr uint32_t kModeRtd = 3;
constexpr uint32_t kModeIepe = 4;
constexpr uint32_t kModeBridge = 5;
constexpr uint32_t kModeCan = 12;
constexpr uint32_t kInputInput = 2;
constexpr uint32_t kInputIepeBias = 38;
constexpr uint32_t kInputIepeCurrent = 39;
constexpr uint32_t kInputIepeTedsScan = 40;
constexpr uint32_t kShuntInternal = 0;

using LimitFunction = DualDacExcitationHandlerWithPowerLimit::LimitFunction;

Scalar excitationOf(const tagBOARD_AI_CHANNEL_PROP& record)
{
    return {record.Excitation, static_cast<int32_t>(record.ExcitationUnit)};
}

DualDacExcitationHandlerWithPowerLimit::CurrentToVoltage bind(LimitFunction function, float powerLimit)
{
    // Function and limit are captured by value, so the result stays valid after the caller's
    // arguments are gone.
    return [function = std::move(function), powerLimit](const Scalar& in, Scalar& out) {
        return function(in, out, powerLimit);
    };
}

// The completion voltage the channel's last mode check measured, in V.
std::optional<Scalar> measuredCompletionVoltage(int boardno, int channelno)
{
    // Checked before the cast below, which would turn -1 into a huge index.
    if (channelno < 0)
        return std::nullopt;
    const auto* slot = static_cast<const pugi::xml_document*>(
        QorinBoardMgr::instance()->getBoard(boardno)->getModeCheckResults().get(static_cast<size_t>(channelno)));
    if (slot == nullptr)
        return std::nullopt;
    // Only a completion voltage that passed its check matches. For channel 3 the target is 'AI3'.
    const std::string path = "Check[@Target='AI" + std::to_string(channelno) +
                             "'][@Type='Mode Check']/*[starts-with(name(), 'ID')][@Device='CompletionVoltage']"
                             "[@Passed='True']/CompletionVoltage/@RawMeas";
    // pugixml gives an empty attribute when the document has no root or nothing matches, so one
    // test below covers every missing part.
    const pugi::xml_attribute raw = slot->document_element().select_node(path.c_str()).attribute();
    if (raw.empty() || *raw.value() == '\0')
        return std::nullopt;
    const Scalar measured = parseScalar(raw.value(), nullptr);
    // A reading that is not a voltage counts as no measurement.
    if (!measured.hasKind(kVolt))
        return std::nullopt;
    return measured.convertTo(kVolt);
}

} // namespace excitation_hsmulti_detail

using namespace excitation_hsmulti_detail;

// The base is initialised before the members, so bind receives copies and the originals are still
// intact when the members take them by move.
DualDacExcitationHandlerWithPowerLimit::DualDacExcitationHandlerWithPowerLimit(LimitFunction currentToVoltage,
                                                                               LimitFunction voltageToCurrent,
                                                                               float powerLimit)
    : DualDacExcitationHandler(bind(currentToVoltage, powerLimit), bind(voltageToCurrent, powerLimit)),
      currentToVoltage_(std::move(currentToVoltage)), voltageToCurrent_(std::move(voltageToCurrent)),
      powerLimit_(powerLimit)
{
}

float excitationPowerLimit(const tagBOARD_AI_CHANNEL_PROP& record)
{
    const Scalar excitation = excitationOf(record);
    // The comparison is exact after conversion to volts: 24 V gives 1000, while 23.9 V stays at
    // 650.
    if (excitation.hasKind(kVolt) && excitation.convertTo(kVolt).value == 24.0F)
        return kPowerLimitAt24V;
    return kPowerLimit;
}

int currentCeilingForVoltage(const Scalar& voltage, Scalar& out, float powerLimit)
{
    if (!voltage.hasKind(kVolt))
        return ERR_INTERNAL_ERROR;
    const float volts = voltage.convertTo(kVolt).value;
    // Up to 5 V the ceiling is a fixed 100 mA, which also keeps 0 V away from the division. Above
    // that power decides: 10 V gives 65 mA at limit 650, and 24 V gives about 41.7 mA at limit
    // 1000.
    out = {volts <= 5.0F ? 100.0F : powerLimit / volts, kMilliampere};
    return 0;
}

int voltageCeilingForCurrent(const Scalar& current, Scalar& out, float ceilingVolts, float powerLimit)
{
    if (!current.hasKind(kAmpere))
        return ERR_INTERNAL_ERROR;
    // Picks the highest of 24, 10 and 5 V that the power limit allows. At 650 the steps lie at
    // about 27.1 mA and 65 mA, so 20 mA gives 24 V, 50 mA gives 10 V and 80 mA gives 5 V.
    Scalar candidate {5.0F, kVolt};
    if (current <= Scalar {powerLimit / 24.0F, kMilliampere})
        candidate = {24.0F, kVolt};
    else if (current <= Scalar {powerLimit / 10.0F, kMilliampere})
        candidate = {10.0F, kVolt};
    const Scalar ceiling {ceilingVolts, kVolt};
    // The caller's ceiling then caps the choice: 20 mA under a 15 V ceiling gives 15 V rather than
    // 24 V.
    out = candidate < ceiling ? candidate : ceiling;
    return 0;
}

int voltageCeiling15V(const Scalar& current, Scalar& out, float powerLimit)
{
    // Only the 24 V step is affected by this ceiling; 10 V and 5 V lie below it.
    return voltageCeilingForCurrent(current, out, 15.0F, powerLimit);
}

int voltageCeiling24V(const Scalar& current, Scalar& out, float powerLimit)
{
    return voltageCeilingForCurrent(current, out, 24.0F, powerLimit);
}

int excitationDacValues(uni::log::TraceScopeBase& scope, int boardno, int channelno,
                        const tagBOARD_AI_CHANNEL_PROP& record, const ExcitationCalculator& iepe, ExcitationDacs& out)
{
    // Cleared first, so a branch that sets only some fields leaves the others at their defaults.
    out = ExcitationDacs {};
    const auto handlerWith = [&](LimitFunction voltageCeiling) {
        // The limit comes from the record's excitation even where a branch below asks for a fixed
        // voltage or current.
        return std::make_unique<DualDacExcitationHandlerWithPowerLimit>(std::move(voltageCeiling),
                                                                       &currentCeilingForVoltage,
                                                                       excitationPowerLimit(record));
    };
    uint32_t voltageTag = 0;
    int result = 0;
    if (record.Mode == kModeCan) {
        // Both outputs set on their own: 24 V under a 20 mA ceiling.
        result = foldStep(scope, result,
                          handlerWith(&voltageCeiling24V)
                              ->GetExcitationDACValues_Volt(boardno, channelno, {24.0F, kVolt}, true, &out.voltage,
                                                            &out.current, &voltageTag, &out.currentTag));
        // 20 mA lies below the 27.1 mA step of the lower power limit, so the voltage ceiling stays
        // at the 24 V set above.
        result = foldStep(scope, result,
                          handlerWith(&voltageCeiling24V)
                              ->GetExcitationDACValues_Current(boardno, channelno, {20.0F, kMilliampere}, true,
                                                               &out.voltage, &out.current, &voltageTag,
                                                               &out.currentTag));
    } else if (record.Mode == kModeIepe) {
        if (record.InputType == kInputInput || record.InputType == kInputIepeBias ||
            record.InputType == kInputIepeCurrent) {
            // These inputs are fed by current alone: the voltage is zero and the IEPE calculator
            // turns the record's excitation into the current DAC value. Its tag is dropped, so
            // out.currentTag keeps its default.
            out.voltage.value = {0.0F, kVolt};
            const Scalar requested = excitationOf(record);
            uint32_t ignoredTag = 0;
            result = foldStep(scope, result, iepe.calculateDac(boardno, channelno, &requested, &out.current, &ignoredTag));
        } else if (record.InputType == kInputIepeTedsScan) {
            // At 3 V the current ceiling is the fixed 100 mA, whatever the power limit.
            result = foldStep(scope, result,
                              handlerWith(&voltageCeiling24V)
                                  ->GetExcitationDACValues_Volt(boardno, channelno, {3.0F, kVolt}, false, &out.voltage,
                                                                &out.current, &voltageTag, &out.currentTag));
        } else {
            // Any other input type in this mode is an error, and the outputs keep their defaults.
            result = foldStep(scope, result, ERR_INTERNAL_ERROR);
        }
    } else {
        // Resistance and RTD modes are held to 15 V; the remaining modes, bridge among them, may
        // go up to 24 V.
        const bool resistive = record.Mode == kModeResistance || record.Mode == kModeRtd;
        result = foldStep(scope, result,
                          handlerWith(resistive ? LimitFunction(&voltageCeiling15V) : LimitFunction(&voltageCeiling24V))
                              ->GetExcitationDACValues(boardno, channelno, &out.voltage, &out.current, &voltageTag,
                                                       &out.currentTag));
    }
    // Done after every branch, so callers get base units whichever way the values arose, for
    // example 0.02 A for 20 mA.
    out.voltage.value = out.voltage.value.toBaseUnit();
    out.current.value = out.current.value.toBaseUnit();
    return result;
}

int bridgeShuntCode(uni::log::TraceScopeBase& scope, int boardno, int channelno, const tagBOARD_AI_CHANNEL_PROP& record,
                    const ExcitationCalculator& shunt, uint16_t& code)
{
    // Set before any return, so a channel that needs no internal shunt reports code 0 with result
    // 0.
    code = 0;
    if (record.Mode != kModeBridge || record.shunttype != kShuntInternal)
        return 0;
    ShuntCalibration calibration;
    computeShuntCalibration(&calibration, record, measuredCompletionVoltage(boardno, channelno));
    // No shunt is in use here, so the warning is not passed on and the code stays 0.
    if (calibration.error == WARNING_AI_SHUNTRESISTANCE_NOT_USED)
        return 0;
    ExcVals dac;
    uint32_t tag = 0;
    const int result = foldStep(scope, 0, shunt.calculateDac(boardno, channelno, &calibration.I_SHUNT, &dac, &tag));
    // Limited before narrowing, because a plain cast would turn 0x10000 into 0; it becomes 0xFFFF
    // instead.
    code = static_cast<uint16_t>(std::min<uint32_t>(dac.dac, 0xFFFF));
    return result;
}

} // namespace paramupdateai
