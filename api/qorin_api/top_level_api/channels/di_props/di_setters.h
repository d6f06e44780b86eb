#pragma once

// What the DI rows (di_prop_table.cpp) cannot say of a set ("BoardId{}/Discret{}"): the mode,
// which loads that mode's defaults, and the store of the sample-rate divider, which every input
// of a board shares (the divider's row reads the text and ends in it). Each checks the
// channel's node of the board's property document, stores in the board's record and sets the
// channel's DI change flag. Callers hold the API mutex; std::runtime_error without the board
// manager.

#include "qorin_api/low_level_api/device_table.h"

#include <cstdint>
#include <string>

// The record setter of the divider's row: the divider goes to every DI channel of the board;
// only the addressed channel's flag is set.
int32_t SetChannelPropDiSampleRateDivider(int32_t nBoardNo, int32_t nChannelNo, BOARD_DI_CHANNEL_PROP DiChnProp);
// Not a row: the mode setter. ERROR_DI_MODE_NOT_VALID for a mode the channel does not have;
// the current mode too reloads.
int32_t SetChannelPropDiMode(int32_t nBoardNo, int32_t nChannelNo, BOARD_DI_CHANNEL_PROP DiChnProp);
// The mode and the defaults of its "threshold", "retrigger", "direction", "filter" and
// "SampleRateDivider"; one the mode lacks becomes PARAM_NOT_USED. -1 for a mode the channel
// does not have. `Used` stays.
int32_t SetChannelPropDiDefault(int32_t nBoardNo, int32_t nChannelNo, BOARD_DI_CHANNEL_PROP DiChnProp);

// Not a row: a mode word ("DI", "DIO" ...), whose selection loads the mode's defaults.
int32_t SetChannelPropDiMode_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
