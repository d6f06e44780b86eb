#pragma once

// The limit monitor of the 8652 accelerometer boards: two monitor converters (address bytes
// 0x42 and 0x44) watch the positive and the negative input of every analog channel, each
// input with a low limit, a high limit and a hysteresis register of 12 bits. The calibration
// points of the board's base EEPROM document map volts to converter codes on a straight line.

#include <cstdint>
#include <optional>

// Where a channel's inputs sit: the converter's address byte and the numbers (1 to 4) of the
// converter inputs that watch its positive and negative input.
struct LimitMonitorInputs {
    uint8_t converter;
    int positiveInput;
    int negativeInput;
};
// Channels 0 to 7; nullopt for any other.
std::optional<LimitMonitorInputs> limitMonitorInputs(int channel);
// The low limit register of a converter input; high limit and hysteresis follow it.
constexpr uint8_t limitMonitorLowRegister(int input)
{
    return static_cast<uint8_t>(0x04 + 3 * (input - 1));
}

// The reference voltages ("ID0" high, "ID1" low of CalMethod/AI_Monitor/Table). Each value is
// stored also when its query failed (then 0); the second failure's code, else the first's.
// ERR_PARAM_INVALID for a null pointer.
int32_t Get_HighLowValues(int Brd, int* LowVoltage, int* HighVoltage);
// The channel's codes at those voltages (BaseCal/AI<n>/MonitorInPos and MonitorInNeg, "ID0" at
// the high, "ID1" at the low voltage); the last failure's code, or 0.
int32_t Get_LMonCalValues(int nBoardNo, int nChannelNo, int* PosLow, int* PosHigh, int* NegLow, int* NegHigh);

// Programs the window of both inputs of a channel from limits in volts (codes clamped to
// 0..4095) on the channel-clock word's bus; the six registers are sent as a whole up to 10
// times. Nothing is written when a calibration point is missing (its code is answered), when
// the two reference voltages are equal (ERR_INTERNAL_ERROR) or when the selection fails (its
// code). ERR_INTERNAL_ERROR for a channel outside 0..7; ERR_SET_VALUE when the writes failed.
int32_t SetLimitMonitor(int nBoardNo, int nChannelNo, uint32_t i2cclk, float INp_high, float INp_low, float INn_high,
                        float INn_low);
