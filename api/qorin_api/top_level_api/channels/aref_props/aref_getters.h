#pragma once

// What the ARef rows (aref_prop_table.cpp) cannot say of a get. A refused address leaves sval
// as it was.

#include <cstdint>
#include <string>

// The name of the stored unit; no row: the table has no unit property.
int32_t GetChannelPropARefValueUnit_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
// Not a row: a value property without range reads back the real step of the base
// calibration, not the stored value. The value, one blank and the unit name ("4.9991 V"; a
// plain number ends with the blank).
int32_t GetChannelPropARefValue_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);

// The word of a special value within the context, else the number as "%0.7G".
std::string formatARefValue(float value, int32_t context);
