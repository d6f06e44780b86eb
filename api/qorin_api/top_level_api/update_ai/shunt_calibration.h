#pragma once

// Shunt calibration of a bridge channel: the shunt resistor across one bridge arm and the shunt
// current that shift the bridge output by the requested target (mV/V), with the target clamped
// into what the hardware reaches.

#include "qorin_api/low_level_api/ai_channel_prop.h"

#include <cstdint>
#include <iosfwd>
#include <optional>

namespace paramupdateai {

struct ShuntCalibration {
    ShuntCalibration() = default;
    ShuntCalibration(Scalar min, Scalar max, Scalar clampedTarget, Scalar rShunt, Scalar iShunt, int32_t code)
        : Min(min), Max(max), m_Clamped_Target(clampedTarget), R_SHUNT(rShunt), I_SHUNT(iShunt), error(code)
    {
    }

    Scalar Min;              // smallest reachable target, mV/V
    Scalar Max;              // largest reachable target, mV/V
    Scalar m_Clamped_Target; // in the unit of the channel's ShuntTarget
    Scalar R_SHUNT;          // Ohm
    Scalar I_SHUNT;          // µA
    // 0, WARNING_AI_SHUNTRESISTANCE_NOT_USED or WARNING_AI_SHUNTRESISTANCE_ADJUSTED.
    int32_t error = 0;

    // Min, Max and the target within 0.001 (relative), resistor and current within 0.0001, the
    // codes identical.
    bool operator==(const ShuntCalibration& other) const;
    bool operator!=(const ShuntCalibration& other) const { return !(*this == other); }
};
// "Min 0.35 mV/V, Max 2.625 mV/V, m_Clamped_Target ..., R_SHUNT ..., I_SHUNT ..., error 0"
std::ostream& operator<<(std::ostream& out, const ShuntCalibration& shunt);

// Fills *out from the channel's Excitation, bridgeres and ShuntTarget and answers I_SHUNT's
// value. Inputs that are marker values, an excitation or bridge resistance not above 0, or
// values that are not finite: every value the not-available marker {2147482624.0, plain},
// error WARNING_AI_SHUNTRESISTANCE_NOT_USED. The current uses twice the override's voltage when
// one is given, else the excitation.
float computeShuntCalibration(ShuntCalibration* out, const tagBOARD_AI_CHANNEL_PROP& channel,
                              const std::optional<Scalar>& excitationOverride);

} // namespace paramupdateai
