#pragma once

// The limit monitor of a channel as read-only properties: the text hooks of their rows
// (ai_descriptors.cpp), each for the input of the polarity that the row's selector names. The
// monitor converter's reading of the input, raw ("InputPos", "InputNeg") or converted with the
// board's monitor calibration ("InputPosScaled", "InputNegScaled"), and the two limits of an
// input converted ("LimitsPosScaled", "LimitsNegScaled"). The row's trace scope carries the
// result lines they log.

#include "qorin_api/top_level_api/channels/ai_props/ai_frame.h"

#include <cstdint>
#include <optional>
#include <string>

inline constexpr int32_t kMonitorPositive = 1;
inline constexpr int32_t kMonitorNegative = 2;

// Board 0 .. 128 and channel 0 .. 31 checked first; WARNING_AI_USED_NOT_USED for a channel not used.
int32_t monitorInputText(const AiCall& call, const AiRow& row, const std::string& name, std::string& out);
int32_t monitorScaledInputText(const AiCall& call, const AiRow& row, const std::string& name, std::string& out);
// The limits as "low..high".
int32_t monitorScaledLimitsText(const AiCall& call, const AiRow& row, const std::string& name, std::string& out);

// The straight line through an input's calibration points: the converter's codes at the high
// and the low reference value. nullopt when it has no usable slope.
struct MonitorCalibration {
    int high;
    int low;
    int codeAtHigh;
    int codeAtLow;
};
std::optional<float> monitorValue(const MonitorCalibration& calibration, int code);
