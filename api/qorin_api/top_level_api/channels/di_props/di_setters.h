#pragma once

// The setters of the DI channel properties ("BoardId{}/Discret{}"). The numeric setters read
// only their own field of the record they get, check it against the channel's node of the
// board's property document (elements, or "ProgMin"/"ProgMax" with rounding to elements),
// store it in the board's record and set the channel's DI change flag; a refused value stores
// nothing, a clamped or rounded one is stored and reported. Setting a mode loads that mode's
// defaults. Callers hold the API mutex; std::runtime_error without the board manager.

#include "qorin_api/low_level_api/device_table.h"

#include <cstdint>
#include <string>

int32_t SetChannelPropDiUsed(int32_t nBoardNo, int32_t nChannelNo, BOARD_DI_CHANNEL_PROP DiChnProp);
int32_t SetChannelPropDiDirection(int32_t nBoardNo, int32_t nChannelNo, BOARD_DI_CHANNEL_PROP DiChnProp);
int32_t SetChannelPropDiThreshold(int32_t nBoardNo, int32_t nChannelNo, BOARD_DI_CHANNEL_PROP DiChnProp);
// A retrigger above the stored threshold raises the threshold to twice the retrigger and
// answers WARNING_DI_THRESHOLD_ADJUSTED.
int32_t SetChannelPropDiReTrigger(int32_t nBoardNo, int32_t nChannelNo, BOARD_DI_CHANNEL_PROP DiChnProp);
int32_t SetChannelPropDiFilter(int32_t nBoardNo, int32_t nChannelNo, BOARD_DI_CHANNEL_PROP DiChnProp);
// The divider goes to every DI channel of the board; only the addressed channel's flag is set.
int32_t SetChannelPropDiSampleRateDivider(int32_t nBoardNo, int32_t nChannelNo, BOARD_DI_CHANNEL_PROP DiChnProp);
// ERROR_DI_MODE_NOT_VALID for a mode the channel does not have; the current mode too reloads.
int32_t SetChannelPropDiMode(int32_t nBoardNo, int32_t nChannelNo, BOARD_DI_CHANNEL_PROP DiChnProp);
// The mode and the defaults of its "threshold", "retrigger", "direction", "filter" and
// "SampleRateDivider"; one the mode lacks becomes PARAM_NOT_USED. -1 for a mode the channel
// does not have. `Used` stays.
int32_t SetChannelPropDiDefault(int32_t nBoardNo, int32_t nChannelNo, BOARD_DI_CHANNEL_PROP DiChnProp);

// The setters of the handler table: dictionary words ("True", "input", "DI" ...) or numbers.
int32_t SetChannelPropDiUsed_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropDiDirection_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropDiMode_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropDiThreshold_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropDiReTrigger_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropDiFilter_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropDiSampleRateDivider_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
