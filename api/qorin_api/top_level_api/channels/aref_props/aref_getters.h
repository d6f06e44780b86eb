#pragma once

// The getters of the ARef channel properties. A refused address leaves sval as it was.

#include <cstdint>
#include <string>

int32_t GetChannelPropARefMode_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropARefValueUnit_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
// The value, one blank and the unit name ("4.9991 V"; a plain number ends with the blank). A
// value property without range reads back the real step the value stands for.
int32_t GetChannelPropARefValue_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);

// The word of a special value within the context, else the number as "%0.7G".
std::string formatARefValue(float value, int32_t context);
