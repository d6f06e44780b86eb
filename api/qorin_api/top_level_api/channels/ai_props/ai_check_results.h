#pragma once

// Reading a check property returns the result document of its check as the engine wrote it;
// the code is the engine's. Board and channel as the target gave them, group numbers included.

#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <cstdint>
#include <string>

// Not rows: the result documents of the checks.
int32_t GetSensorOffsetTest_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetAmplifierOffsetTest_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelAIModeCheck_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelAICompletionVoltageMeasurement_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelAILineResitance_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);

// The channel level's name goes to the engine as the name of the check's target.
int32_t GetChannelAIHardwareCheck_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& pcItem,
                                      std::string& sval);
int32_t GetChannelAIHardwareCheckRange_Str(const TargetPart& Target, const TargetPart& SubTarget,
                                           const std::string& pcItem, std::string& sval);
int32_t GetChannelAISelfJustage_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& pcItem,
                                    std::string& sval);
// ERR_INTERNAL_ERROR, sval unchanged, while the self-test object does not exist.
int32_t GetChannelAIThreeWireInternalLineResistance_Str(const TargetPart& Target, const TargetPart& SubTarget,
                                                        const std::string& pcItem, std::string& sval);
int32_t GetChannelAIOffsetCompensationMeasurement_Str(const TargetPart& Target, const TargetPart& SubTarget,
                                                      const std::string& pcItem, std::string& sval);
