#pragma once

// The getters of an analog channel's filter chain: low-pass, high-pass, IIR, high-pass IIR and
// FIR settings as stored. Board 0 .. 128 and channel 0 .. 31 (unsigned): ERR_BOARD_NOT_FOUND or
// ERR_AI_CHANNEL_NOT_VALID with sval untouched. A number prints as "%0.7G", a marker as its word
// ("PARAM_NOT_USED", "Off").

#include <cstdint>
#include <string>

// Call form 1.
int32_t GetChannelPropAiLPFilterVal_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAiLPFilterOrder_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAiHPFilterOrder_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAiIIRFilterVal_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAiIIRFilterOrder_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAiIIRFilterDelay_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAiHPIIRFilterOrder_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAiFIRDelay_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAiFIRPassFreq_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);

// Call form 2: pcItem is the property name as the client wrote it. The high-pass frequencies,
// in hertz, also answer "<name>[asUnit(<unit>)]" with the value in that unit; any other item
// answers ERR_COMMAND_INVALID and logs it. The not-used marker (and for "hpiirfilter_val" Off
// as well) reads as its word whatever the item.
int32_t GetChannelPropAiHPFilterVal_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& pcItem,
                                        std::string& sval);
int32_t GetChannelPropAiHPIIRFilterVal_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& pcItem,
                                           std::string& sval);
// The FIR stages: as getChannelPropGeneric reads them.
int32_t GetChannelPropAiFIRLowCutOffFreq_0_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& pcItem,
                                               std::string& sval);
int32_t GetChannelPropAiFIRHighCutOffFreq_0_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& pcItem,
                                                std::string& sval);
int32_t GetChannelPropAiFIRLowCutOffFreq_1_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& pcItem,
                                               std::string& sval);
int32_t GetChannelPropAiFIRHighCutOffFreq_1_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& pcItem,
                                                std::string& sval);
int32_t GetChannelPropAiFIRLowCutOffFreq_2_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& pcItem,
                                               std::string& sval);
int32_t GetChannelPropAiFIRHighCutOffFreq_2_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& pcItem,
                                                std::string& sval);
int32_t GetChannelPropAiFIRSkipper_0_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& pcItem,
                                         std::string& sval);
int32_t GetChannelPropAiFIRSkipper_1_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& pcItem,
                                         std::string& sval);
int32_t GetChannelPropAiFIRSkipper_2_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& pcItem,
                                         std::string& sval);
int32_t GetChannelPropAiFIRTapsLength_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& pcItem,
                                          std::string& sval);

// One stored frequency or count as text: the not-used marker as "PARAM_NOT_USED" whatever the
// item; the item that names the property (letter case ignored) the stored number;
// "<name>[asUnit(<unit>)]" the value, taken as hertz, in that frequency unit. Anything else
// answers ERR_COMMAND_INVALID, logs it and leaves sval as it was.
int32_t getChannelPropGeneric(const char* pcItem, std::string& sval, const char* name, const float* value);
int32_t getChannelPropGeneric(const char* pcItem, std::string& sval, const char* name, const uint32_t* value);
