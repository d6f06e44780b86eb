#pragma once

// The scan configuration of a board's channel kinds, which the scan descriptors read to size
// one scan. Callers of one board must not overlap (the block is copied, changed, written back).

#include "qorin_api/low_level_api/board/board_extras.h"

#include <cstdint>

// Type 0 analog inputs (main only), 1 counters (main and sub), 2 digital inputs (main only),
// 3 board counter (main and sub): 0. ERR_BOARD_NO_NOT_VALID for a board number outside 0..128,
// ERR_CHANNEL_NOT_AVAILABLE for any other type (the block unchanged). "Singleton not
// instantiated" without the board manager.
int updateChannelConfig(int nBoardNo, uint32_t ChannelType, const BOARD_CHANNEL_CONFIG& rChannelConfigMain,
                        const BOARD_CHANNEL_CONFIG& rChannelConfigSub);
