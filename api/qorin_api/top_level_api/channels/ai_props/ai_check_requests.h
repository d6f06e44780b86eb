#pragma once

// The check properties whose value names what to run: the offset tests ("sensoroffset",
// "amplifieroffset": a duration with a time unit, or the cancel word) and the AI hardware
// checks ("hardwarecheck", "hardwarecheckrange": a self-test type name). Board and channel
// reach the engine as the target gave them, group numbers included.

#include <cstdint>
#include <string>

// Not rows: requests of the checks, whose engines read the text.
int32_t SetSensorOffsetTest_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetAmplifierOffsetTest_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelAIHardwareCheck_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelAIHardwareCheckRange_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
