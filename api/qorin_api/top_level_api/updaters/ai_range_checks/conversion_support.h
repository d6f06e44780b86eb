#pragma once

// What the conversions between amplifier range and logical range share: unit codes, the
// record's excitation and range unit, and the full-scale gain of the output modes.

#include "qorin_api/low_level_api/ai_channel_prop.h"

#include <cstdint>
#include <optional>

namespace conversion_support {

inline constexpr int32_t kVolt = 0x10000;
inline constexpr int32_t kMilliVolt = 0x11003;
inline constexpr int32_t kAmpere = 0x20000;
inline constexpr int32_t kMilliAmpere = 0x21003;
inline constexpr int32_t kOhm = 0x30000;
inline constexpr int32_t kMilliVoltPerVolt = 0x50000;
inline constexpr int32_t kMilliVoltPerMilliAmpere = 0x60000;
inline constexpr int32_t kPercent = 0x90000;
inline constexpr int32_t kPicoCoulomb = 0xB100C;
inline constexpr uint32_t kInputTypeIepeCurrent = 39;

inline int32_t rangeUnit(const tagBOARD_AI_CHANNEL_PROP& prop)
{
    return static_cast<int32_t>(prop.rangeunit);
}
inline Scalar excitationOf(const tagBOARD_AI_CHANNEL_PROP& prop)
{
    return {prop.Excitation, static_cast<int32_t>(prop.ExcitationUnit)};
}
// Both values came out in the record's range unit.
inline bool inRangeUnit(const tagBOARD_AI_CHANNEL_PROP& prop, Scalar low, Scalar high)
{
    return low.unit == rangeUnit(prop) && high.unit == rangeUnit(prop);
}

// A mode without a shunt leaves the channel's shunt resistance PARAM_NOT_USED: such a channel
// measures its current itself, and its amplifier range is that current in A.
bool withoutShunt(const tagBOARD_AI_CHANNEL_PROP& prop);
// The excitation in unit; none when it is of another quantity or 0 (nothing to divide by).
std::optional<float> excitationIn(const tagBOARD_AI_CHANNEL_PROP& prop, int32_t unit);
// The bridge's excitation: in V for a range in mV/V, in mA for mV/mA; 0 stays 0.
// ERROR_AI_RANGE_NOT_VALID for a range unit that does not fit the excitation,
// ERROR_AI_EXCITATION_NOT_VALID for an excitation that is no voltage or current.
int bridgeExcitation(const tagBOARD_AI_CHANNEL_PROP& prop, std::optional<float>& excitation);
// One of the range's bounds is a voltage.
bool rangeIsVoltage(const tagBOARD_AI_CHANNEL_PROP& prop);
// The volts per ampere of a full-scale current: "AmplRangeMax" over "ProgMax" (in A) of the
// channel's range property; none when either is missing or ProgMax is no current.
std::optional<float> fullScaleVoltsPerAmpere(int board, int channel, const tagBOARD_AI_CHANNEL_PROP& prop);

} // namespace conversion_support
