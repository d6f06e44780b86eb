#pragma once

// The bridge resistance of an AI channel: one of the resistances that the channel's input type
// lists ("bridgeres" on its element, or the variant its reference selects); a change lets the
// board's AI updater recompute the shunt. The text form is a row of ai_descriptors.cpp.

#include "qorin_api/low_level_api/ai_channel_prop.h"

#include <cstdint>

// AiChnProp.bridgeres. ERROR_AI_BRIDGERESISTANCE_NOT_VALID for an unlisted value (a list
// carries no limits) or a marker; an unchanged value answers 0 without the updater.
int32_t SetChannelPropAiBridgeResistance(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP& AiChnProp);
