/*
 * Works out the shunt resistance that moves a bridge by a target signal, and the current through
 * that shunt. The target is first held between limits derived from the excitation and the bridge
 * resistance. The outcome goes into a ShuntCalibration, whose error field tells whether the target
 * was used as given, adjusted or unusable.
 */
#include "qorin_api/top_level_api/update_ai/shunt_calibration.h"

#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/unit_registry.h"

#include <cmath>
#include <ostream>

namespace paramupdateai {
namespace shunt_detail {

constexpr float kNotAvailable = 2147482624.0F;
constexpr int32_t kMilliVoltPerVolt = 0x50000;
constexpr int32_t kShuntOhm = 0x30000;
constexpr int32_t kMicroAmpere = 0x21006;

bool unusable(float excitation, float bridge, float target)
{
    if (isSpecialValue(excitation) || isSpecialValue(bridge) || isSpecialValue(target))
        return true;
    // Excitation and bridge resistance are divided by further on and must be above zero. A target
    // of zero or below passes, since the lower limit lifts it.
    return !std::isfinite(excitation) || !std::isfinite(bridge) || !std::isfinite(target) || excitation <= 0.0F ||
           bridge <= 0.0F;
}

} // namespace shunt_detail

using namespace shunt_detail;

bool ShuntCalibration::operator==(const ShuntCalibration& other) const
{
    return Min.nearlyEqual(other.Min, 0.001) && Max.nearlyEqual(other.Max, 0.001) &&
           m_Clamped_Target.nearlyEqual(other.m_Clamped_Target, 0.001) && R_SHUNT.nearlyEqual(other.R_SHUNT, 0.0001) &&
           I_SHUNT.nearlyEqual(other.I_SHUNT, 0.0001) && error == other.error;
}

std::ostream& operator<<(std::ostream& out, const ShuntCalibration& shunt)
{
    return out << "Min " << shunt.Min << ", Max " << shunt.Max << ", m_Clamped_Target " << shunt.m_Clamped_Target
               << ", R_SHUNT " << shunt.R_SHUNT << ", I_SHUNT " << shunt.I_SHUNT << ", error " << shunt.error;
}

float computeShuntCalibration(ShuntCalibration* out, const tagBOARD_AI_CHANNEL_PROP& channel,
                              const std::optional<Scalar>& excitationOverride)
{
    *out = ShuntCalibration {};
    const Scalar excitation = Scalar {channel.Excitation, static_cast<int32_t>(channel.ExcitationUnit)}.toBaseUnit();
    const Scalar target = channel.ShuntTarget.toBaseUnit();
    // Tests the stored numbers as well as the converted ones, because a conversion could scale a
    // marker value beyond recognition.
    if (unusable(channel.Excitation, channel.bridgeres, channel.ShuntTarget.value) ||
        unusable(excitation.value, channel.bridgeres, target.value)) {
        const Scalar marker {kNotAvailable, UNIT_PLAIN};
        *out = {marker, marker, marker, marker, marker, WARNING_AI_SHUNTRESISTANCE_NOT_USED};
        return kNotAvailable;
    }
    const double e = excitation.value;
    const double r = channel.bridgeres;
    double t = static_cast<double>(target.value) * 0.001;
    // The limits are the targets at which the shunt current is 10 and 75 microampere. At 5 V and
    // 350 Ohm they are 0.35 and 2.625 mV/V. Since lo is above zero, so is t afterwards, which
    // keeps the divisor 1 - 2a below from being zero.
    const double lo = 0.00001 * r / (2.0 * e);
    const double hi = 0.000075 * r / (2.0 * e);
    out->error = 0;
    if (lo > t) {
        t = lo;
        out->error = WARNING_AI_SHUNTRESISTANCE_ADJUSTED;
    } else if (t > hi) {
        t = hi;
        out->error = WARNING_AI_SHUNTRESISTANCE_ADJUSTED;
    }
    const double a = 0.5 + t;
    // For 1 mV/V at 5 V and 350 Ohm, a is 0.501, the shunt 87325 Ohm and the current about 28.6
    // microampere.
    const double rShunt = (a - 1.0) * r / (1.0 - 2.0 * a);
    // An override changes only the current, entering at twice its value; limits and resistance
    // still follow the channel's excitation.
    const double v = excitationOverride ? 2.0 * static_cast<double>(excitationOverride->toBaseUnit().value) : e;
    const double current = (1.0 - a) / rShunt * v;
    out->Min = {static_cast<float>(lo * 1000.0), kMilliVoltPerVolt};
    out->Max = {static_cast<float>(hi * 1000.0), kMilliVoltPerVolt};
    out->m_Clamped_Target = Scalar {static_cast<float>(t * 1000.0), channel.ShuntTarget.kind()}.convertTo(
        channel.ShuntTarget.unit);
    out->R_SHUNT = {static_cast<float>(rShunt), kShuntOhm};
    out->I_SHUNT = {static_cast<float>(current * 1000000.0), kMicroAmpere};
    return out->I_SHUNT.value;
}

} // namespace paramupdateai
