#pragma once

#include "qorin_api/low_level_api/device_table.h"

#include <cstdint>
#include <vector>

// The channels of one type a channel number addresses on a board: every channel for
// TARGET_INDEX_ALL, the record's group list for TARGET_INDEX_GROUP, else the channel itself.
// out is emptied first and stays empty on failure: ERR_BOARD_NOT_FOUND for a board number
// above 128 (or negative), notValid for a channel at or above the type's channel count.
int32_t expandChannelIndexList(std::vector<int32_t>* out, int32_t nBoardNo, int32_t nChannelNo,
                               int32_t QorinChannelCounts::*count, std::vector<int32_t> QorinDeviceRecord::*group,
                               int32_t notValid);
