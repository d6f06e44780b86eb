#pragma once

// The getters of an analog channel's filter chain that no descriptor row can say (the others
// are rows of ai_descriptors.cpp). Board 0 .. 128 and channel 0 .. 31 (unsigned):
// ERR_BOARD_NOT_FOUND or ERR_AI_CHANNEL_NOT_VALID with sval untouched. A number prints as
// "%0.7G", a marker as its word ("PARAM_NOT_USED", "Off").

#include <cstdint>
#include <string>

// Call form 2: pcItem is the property name as the client wrote it. The high-pass frequencies,
// in hertz, also answer "<name>[asUnit(<unit>)]" with the value in that unit; any other item
// answers ERR_COMMAND_INVALID and logs it. The not-used marker (and for "hpiirfilter_val" Off
// as well) reads as its word whatever the item.
// Not rows: their prefix rows serve the annotated names, and their markers read as words first.
int32_t GetChannelPropAiHPFilterVal_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& pcItem,
                                        std::string& sval);
int32_t GetChannelPropAiHPIIRFilterVal_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& pcItem,
                                           std::string& sval);

// One stored frequency or count as text: the not-used marker as "PARAM_NOT_USED" whatever the
// item; the item that names the property (letter case ignored) the stored number;
// "<name>[asUnit(<unit>)]" the value, taken as hertz, in that frequency unit. Anything else
// answers ERR_COMMAND_INVALID, logs it and leaves sval as it was. The FIR stages' rows show
// their values so.
int32_t getChannelPropGeneric(const char* pcItem, std::string& sval, const char* name, const float* value);
int32_t getChannelPropGeneric(const char* pcItem, std::string& sval, const char* name, const uint32_t* value);
