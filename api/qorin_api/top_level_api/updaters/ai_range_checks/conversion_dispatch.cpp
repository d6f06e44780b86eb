/*
 * Maps an AI mode number to the conversion its range takes, with one table per direction and the
 * mode as the index. The range dispatcher switches on the answer, so changing an entry sends that
 * mode to another routine without any edit there. A mode past the end gets Internal, which the
 * amplifier-to-logical dispatcher turns into an error.
 */
#include "qorin_api/top_level_api/updaters/ai_range_checks/conversion_dispatch.h"

#include <array>

namespace conversion_dispatch_detail {

using C = Conversion;

// By mode id: Calibration, Voltage, Resistance, RTD-Temperature, IEPE, Bridge, Current, Charge,
// Potentiometer, Frequency, ExcCurrentMonitor, ExcVoltMonitor, CAN, then the sensor-adapter and
// output modes.
constexpr std::array<Conversion, 60> kAmplifierToLogical {
    C::Voltage,         C::Voltage,         C::Ohm,             C::RtdTemperature,  C::Iepe,
    C::Bridge,          C::Current,         C::Internal,        C::Potentiometer,   C::Internal,
    C::Current,         C::ExcVoltMonitor,  C::Internal,        C::SnxThermocouple, C::SnxThermocouple,
    C::SnxThermocouple, C::SnxVoltage,      C::SnxVoltage,      C::SnxVoltage,      C::SnxVoltage,
    C::SnxVoltage,      C::SnxCharge,       C::SnxCharge,       C::SnxCharge,       C::SnxCharge,
    C::SnxCharge,       C::SnxThermocouple, C::SnxThermocouple, C::SnxThermocouple, C::SnxThermocouple,
    C::SnxThermocouple, C::SnxThermocouple, C::SnxThermocouple, C::SnxThermocouple, C::NotImplemented,
    C::NotImplemented,  C::Internal,        C::SnxThermocouple, C::SnxThermocouple, C::SnxThermocouple,
    C::SnxThermocouple, C::SnxThermocouple, C::SnxThermocouple, C::SnxThermocouple, C::SnxThermocouple,
    C::SnxThermocouple, C::SnxThermocouple, C::SnxThermocouple, C::Internal,        C::Internal,
    C::Output,          C::Output,          C::Output,          C::SnxVoltage,      C::Output,
    C::Internal,        C::Output,          C::SnxVoltage,      C::Internal,        C::Internal,
};

// Same mode order as the table above, five to a row, so mode 36 is the second entry of the eighth
// row. The directions differ for modes 12, 34 to 36, 48, 49, 55, 58 and 59; mode 34, for example,
// is NotImplemented above and SnxRtd here. A list with fewer than 60 entries still compiles, and
// the modes left out at the end become Voltage, the enumerator with value 0.
constexpr std::array<Conversion, 60> kLogicalToAmplifier {
    C::Voltage,         C::Voltage,         C::Ohm,             C::RtdTemperature,  C::Iepe,
    C::Bridge,          C::Current,         C::Internal,        C::Potentiometer,   C::Internal,
    C::Current,         C::ExcVoltMonitor,  C::NothingToDo,     C::SnxThermocouple, C::SnxThermocouple,
    C::SnxThermocouple, C::SnxVoltage,      C::SnxVoltage,      C::SnxVoltage,      C::SnxVoltage,
    C::SnxVoltage,      C::SnxCharge,       C::SnxCharge,       C::SnxCharge,       C::SnxCharge,
    C::SnxCharge,       C::SnxThermocouple, C::SnxThermocouple, C::SnxThermocouple, C::SnxThermocouple,
    C::SnxThermocouple, C::SnxThermocouple, C::SnxThermocouple, C::SnxThermocouple, C::SnxRtd,
    C::SnxRtd,          C::SnxVoltage,      C::SnxThermocouple, C::SnxThermocouple, C::SnxThermocouple,
    C::SnxThermocouple, C::SnxThermocouple, C::SnxThermocouple, C::SnxThermocouple, C::SnxThermocouple,
    C::SnxThermocouple, C::SnxThermocouple, C::SnxThermocouple, C::SnxCharge,       C::SnxCharge,
    C::Output,          C::Output,          C::Output,          C::SnxVoltage,      C::Output,
    C::NothingToDo,     C::Output,          C::SnxVoltage,      C::Output,          C::SnxVoltage,
};

// conversionModeCount reports the first table's size for both, so the two must agree. This
// compares the declared sizes, not how many entries are written out.
static_assert(kAmplifierToLogical.size() == kLogicalToAmplifier.size());

} // namespace conversion_dispatch_detail

using namespace conversion_dispatch_detail;

Conversion amplifierToLogicalConversion(uint32_t mode)
{
    // Mode 59 is the last valid index and 60 already gives Internal. The array's operator[] does
    // no bounds check of its own, so the test has to come first.
    return mode < kAmplifierToLogical.size() ? kAmplifierToLogical[mode] : Conversion::Internal;
}

Conversion logicalToAmplifierConversion(uint32_t mode)
{
    return mode < kLogicalToAmplifier.size() ? kLogicalToAmplifier[mode] : Conversion::Internal;
}

size_t conversionModeCount()
{
    return kAmplifierToLogical.size();
}
