#pragma once

// The classic CAN channel properties ("BoardId{}/CAN{}", "canall") that the rows of the bus
// family (bus_prop_tables.cpp) hand on: the mode, which loads its defaults, and the bit rate,
// which the CAN backend may adjust. A change sets the channel's CAN change flag; the CAN update carries it
// to the hardware. A refused value stores nothing. Callers hold the API mutex;
// std::runtime_error without the board manager.

#include "qorin_api/low_level_api/device_table.h"

#include <cstdint>
#include <string>
#include <vector>

int32_t SetChannelPropCANMode(int32_t nBoardNo, int32_t nChannelNo, BOARD_CAN_CHANNEL_PROP_EX CanChnProp);
// Keeps the request while the backend's achievable rate is within 0.25 % of it, else stores
// the achievable rate and answers WARNING_CANFD_BAUDRATE_ADJUSTED.
int32_t SetChannelPropCANBaudRate(int32_t nBoardNo, int32_t nChannelNo, BOARD_CAN_CHANNEL_PROP_EX CanChnProp);
// The defaults of the record's mode into the channel; -1 when the document lacks the mode.
int32_t SetChannelPropCANDefault(int32_t nBoardNo, int32_t nChannelNo, BOARD_CAN_CHANNEL_PROP_EX CanChnProp);

// Not a row: the mode setter, which loads the mode's defaults.
int32_t SetChannelPropCANMode_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);

// The CAN channels of the board a channel number addresses (-1 and TARGET_INDEX_ALL: all);
// ERR_CAN_CHANNEL_NOT_VALID for one the board lacks.
int32_t GetCANChannelIndexList(std::vector<int32_t>* list, int32_t nBoardNo, int32_t nChannelNo);

