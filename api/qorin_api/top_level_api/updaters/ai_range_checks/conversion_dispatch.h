#pragma once

// Which conversion between amplifier range and logical range an AI mode takes, per direction.

#include <cstddef>
#include <cstdint>

enum class Conversion : uint8_t {
    Voltage,
    Ohm,
    RtdTemperature,
    Iepe, // current for an IEPE current input, else voltage
    Bridge,
    Current,
    Potentiometer,
    ExcVoltMonitor,
    SnxThermocouple,
    SnxVoltage,
    SnxCharge,
    SnxRtd,
    Output, // voltage or current by the range unit
    NothingToDo,
    NotImplemented,
    Internal, // no conversion: ERR_INTERNAL_ERROR
};

// Modes past the tables take Internal.
Conversion amplifierToLogicalConversion(uint32_t mode);
Conversion logicalToAmplifierConversion(uint32_t mode);
// The modes listed in each table (ids 0 to count - 1).
size_t conversionModeCount();
