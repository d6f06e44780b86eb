#pragma once

// What the DI rows (di_prop_table.cpp) cannot say of a get: the threshold the comparator uses
// and the number texts. A refused address leaves sval as it was.

#include "qorin_api/top_level_api/channels/di_props/di_frame.h"

#include <cstdint>
#include <string>

// A text hook, not a row: the threshold read is twice the retrigger level when that is not
// below the stored threshold.
int32_t GetDiThresholdText(const DiCall& call, const DiRow& row, const std::string& name, std::string& sval);

// The word of a special value ("PARAM_NOT_USED", "Auto" ...) within the context, else the
// number as "%0.7G" (2.5, 1E-05).
void DiValueToText(std::string& out, int32_t context, float value);
