#pragma once

// The getters of the enumerated and unit settings of an analog channel, inputs and outputs:
// each reads one stored word of the channel and answers its name ("Butterworth", "HANN", "mV",
// "ZERO"). Board 0 .. 128 and channel 0 .. 31 (unsigned): ERR_BOARD_NOT_FOUND or
// ERR_AI_CHANNEL_NOT_VALID with sval untouched; otherwise 0 and sval replaced, by "" for a word
// without a name. The words of every kind ("PARAM_NOT_USED", "Off", "Auto" ...) read as such
// through every getter. They consult neither the mode nor the property document, and write no
// trace line at any log level.

#include <cstdint>
#include <string>

// Call form 1: (board, channel, sval).
int32_t GetChannelPropAiUsed_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAiMode_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAiRangeUnit_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAiLPFilterType_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAiHPFilterType_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAiIIRFilterType_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAiHPIIRFilterType_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
// No row of its own: the excitation getter asks it for the unit it prints.
int32_t GetChannelPropAiExcitationUnit_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAiShuntType_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAiSensorType_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAiLinearisationTable_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAiInputImpedance_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAiZeroPaddingMode_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAiUpsampling_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAutoRanging_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);

// The analog outputs.
int32_t GetChannelPropAoOutputMode_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAoSourceChannel_A_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAoSourceChannel_B_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAoMathOperation_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAoOutputValueType_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAoOutputValueWindowType_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAoDirection_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropAoWaveform_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);

// Call form 2: (board, channel, the property name as the client wrote it, sval). The name
// only goes into the trace.
int32_t GetChannelPropAiIIRFilterDelayCompensation_Str(int32_t nBoardNo, int32_t nChannelNo,
                                                       const std::string& pcItem, std::string& sval);
int32_t GetChannelPropAiFIRAdvAntiAliasing_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& pcItem,
                                               std::string& sval);
int32_t GetChannelPropAiFIRDelayCompensation_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& pcItem,
                                                 std::string& sval);
int32_t GetChannelPropAiFIRType_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& pcItem,
                                    std::string& sval);
int32_t GetChannelPropAiFIRWindow_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& pcItem,
                                      std::string& sval);
