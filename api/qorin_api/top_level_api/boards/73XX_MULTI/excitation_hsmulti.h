#pragma once

// The excitation of a high-speed multi-input channel: an AD5667 whose two outputs set the
// voltage and the current of the excitation source, one the value asked for and the other its
// ceiling under a power limit of 650 mW (1000 mW for exactly 24 V); and the bridge-shunt
// current of the channel's MCP4725. Results are API result codes; every failing step is logged
// under the caller's trace scope and folded.

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/ai_channel_prop.h"
#include "qorin_api/top_level_api/update_ai/dual_dac_excitation_handler.h"
#include "qorin_api/top_level_api/update_ai/excitation_calculator.h"

#include <cstdint>
#include <functional>

namespace paramupdateai {

class DualDacExcitationHandlerWithPowerLimit : public DualDacExcitationHandler {
public:
    // (input value, output value, power limit in mW) -> result code.
    using LimitFunction = std::function<int(const Scalar& in, Scalar& out, float powerLimit)>;

    // Calling an empty function throws std::bad_function_call.
    DualDacExcitationHandlerWithPowerLimit(LimitFunction currentToVoltage, LimitFunction voltageToCurrent,
                                           float powerLimit);
    DualDacExcitationHandlerWithPowerLimit(const DualDacExcitationHandlerWithPowerLimit&) = delete;
    DualDacExcitationHandlerWithPowerLimit& operator=(const DualDacExcitationHandlerWithPowerLimit&) = delete;

    float powerLimit() const { return powerLimit_; }

private:
    LimitFunction currentToVoltage_;
    LimitFunction voltageToCurrent_;
    float powerLimit_;
};

// 1000 mW for an Excitation setting of exactly 24 V, else 650 mW.
float excitationPowerLimit(const tagBOARD_AI_CHANNEL_PROP& record);
// The current ceiling of a voltage: 100 mA up to 5 V, above P / V mA; ERR_INTERNAL_ERROR for
// an input that is no voltage.
int currentCeilingForVoltage(const Scalar& voltage, Scalar& out, float powerLimit);
// The voltage ceiling of a current: 24 V up to P / 24 mA, 10 V up to P / 10 mA, else 5 V, and
// never above ceilingVolts; ERR_INTERNAL_ERROR for an input that is no current.
int voltageCeilingForCurrent(const Scalar& current, Scalar& out, float ceilingVolts, float powerLimit);
int voltageCeiling15V(const Scalar& current, Scalar& out, float powerLimit);
int voltageCeiling24V(const Scalar& current, Scalar& out, float powerLimit);

// The two AD5667 outputs of a channel and the range tag of its current (not 0: the low range).
struct ExcitationDacs {
    ExcVals voltage;
    ExcVals current;
    uint32_t currentTag = 0;
};

// The DAC values the channel's mode and input type ask for (CAN: 24 V with a 20 mA ceiling;
// IEPE: the IEPE current alone, or 3 V for the TEDS scan; Resistance and RTD: a 15 V voltage
// ceiling; the others from the Excitation setting), values in V and A. A failed request leaves
// code 0; an IEPE input type without an excitation path gives ERR_INTERNAL_ERROR.
int excitationDacValues(uni::log::TraceScopeBase& scope, int boardno, int channelno,
                        const tagBOARD_AI_CHANNEL_PROP& record, const ExcitationCalculator& iepe, ExcitationDacs& out);

// The MCP4725 code of an Internal shunt on a Bridge channel, 0 for every other channel and when
// the settings give no shunt current. The excitation is twice the completion voltage the
// channel's last mode check measured, where there is one.
int bridgeShuntCode(uni::log::TraceScopeBase& scope, int boardno, int channelno, const tagBOARD_AI_CHANNEL_PROP& record,
                    const ExcitationCalculator& shunt, uint16_t& code);

} // namespace paramupdateai
