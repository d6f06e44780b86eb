#pragma once

// The limit monitor of a channel as read-only properties: the monitor converter's reading of
// the positive or negative input, raw ("InputPos", "InputNeg") or converted with the board's
// monitor calibration ("InputPosScaled", "InputNegScaled"), and the two limits of an input
// converted ("LimitsPosScaled", "LimitsNegScaled").

#include <cstdint>
#include <optional>
#include <string>

int32_t GetInputPositiveADC_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetInputNegativeADC_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetInputPositiveADCScaled_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetInputNegativeADCScaled_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetLimitsPositiveADCScaled_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetLimitsNegativeADCScaled_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);

// The straight line through an input's calibration points: the converter's codes at the high
// and the low reference value. nullopt when it has no usable slope.
struct MonitorCalibration {
    int high;
    int low;
    int codeAtHigh;
    int codeAtLow;
};
std::optional<float> monitorValue(const MonitorCalibration& calibration, int code);
