#pragma once

// Factors of a divider or gain in front of the amplifier on some board types: the amplifier
// value is the logical value times the factor. Each sets factor to 1.0 first and answers 0, or
// ERR_INTERNAL_ERROR without the board manager.

#include "qorin_api/low_level_api/ai_channel_prop.h"
#include "qorin_api/low_level_api/board_access/qorin_board_type.h"

#include <cstddef>

int getExcVoltMonitorFactor(int board, const tagBOARD_AI_CHANNEL_PROP& prop, float& factor);
int getExcCurrentMonitorFactor(int board, const tagBOARD_AI_CHANNEL_PROP& prop, float& factor);
int getIEPEBiasFactor(int board, const tagBOARD_AI_CHANNEL_PROP& prop, float& factor);

// The rows of the three factor tables together.
size_t boardTypeFactorRowCount();
