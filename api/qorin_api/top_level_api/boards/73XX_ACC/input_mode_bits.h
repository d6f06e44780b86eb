#pragma once

#include "qorin_api/low_level_api/channel_layout/channel_location_map.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/device_updater_73xx.h"

// Sets the hardware channel's field of BAR 1 register 0x40C0 from an AI mode id: 8 for IEPE
// (4), 0 for ModeOff (55), 4 for any other mode; the other fields are written back as read.
// ERR_GET_VALUE, nothing written, when the register cannot be read; ERR_INTERNAL_ERROR when
// the write is refused.
int updateInputModeBits(const BoardRef& board, const LocationInfo& location, int aiModeId);
