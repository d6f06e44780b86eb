#pragma once

// What the DI rows (di_prop_table.cpp) cannot say of a get: the threshold the comparator uses,
// the number texts, and the scan description of the DI channels of a target. A refused
// address leaves sval as it was.

#include "qorin_api/top_level_api/channels/di_props/di_frame.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <cstdint>
#include <string>

// A text hook, not a row: the threshold read is twice the retrigger level when that is not
// below the stored threshold.
int32_t GetDiThresholdText(const DiCall& call, const DiRow& row, const std::string& name, std::string& sval);

// The word of a special value ("PARAM_NOT_USED", "Auto" ...) within the context, else the
// number as "%0.7G" (2.5, 1E-05).
void DiValueToText(std::string& out, int32_t context, float value);

// Not rows: getters of form 4, which take the target's parts. The scan description (version 1,
// 2 or 3) of the DI channels the target's parts address; "" when none of them is in the
// board's scan. ERR_TARGET_UNKNOWN for every board or the group keyword; ERR_INTERNAL_ERROR
// when versions 1 and 2 meet a channel with several nodes.
int32_t GetChannelDIScanDescriptorGeneric_Str(const TargetPart& board, const TargetPart& channel, std::string& sval,
                                              int32_t version);
int32_t GetChannelDIScanDescriptor_Str(const TargetPart& board, const TargetPart& channel, const std::string& name,
                                       std::string& sval);
int32_t GetChannelDIScanDescriptorV2_Str(const TargetPart& board, const TargetPart& channel, const std::string& name,
                                         std::string& sval);
int32_t GetChannelDIScanDescriptorV3_Str(const TargetPart& board, const TargetPart& channel, const std::string& name,
                                         std::string& sval);
