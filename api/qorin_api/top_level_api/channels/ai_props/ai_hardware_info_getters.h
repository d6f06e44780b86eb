#pragma once

// What an AI channel's hardware is, as read-only properties: its ADC's mode, maximum sample
// rate and phase compensation, the serial number of its module, the size of one ADC step in
// the range unit ("scalevalue"), and where its samples lie in the board's scan (the scan
// description in versions 1 to 3).

#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <cstdint>
#include <string>

int32_t GetChannelPropAiAdcMode_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAiAdcMaxSampleRate_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAiModuleSerialNumber_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAiAdcPhaseCompensation_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
// ERR_INVALID_VALUE and an empty sval for a sample resolution other than 16, 24 or 32 bits.
int32_t GetChannelPropAiScaleValue_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);

int32_t GetChannelAIScanDescriptor_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& pcItem,
                                       std::string& sval);
int32_t GetChannelAIScanDescriptorV2_Str(const TargetPart& Target, const TargetPart& SubTarget,
                                         const std::string& pcItem, std::string& sval);
int32_t GetChannelAIScanDescriptorV3_Str(const TargetPart& Target, const TargetPart& SubTarget,
                                         const std::string& pcItem, std::string& sval);
