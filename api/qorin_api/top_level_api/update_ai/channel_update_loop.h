#pragma once

// The board-independent half of the analog-input update: the board's AI updater over the
// selected channels that changed since their last update (all selected ones while
// "ForceUpdateChannel" is on), a post-update pass after the longest settling wait the channels
// asked for, then the updater's finalizeUpdate. Only channels 0-31 take part in the update
// pass. "Singleton not instantiated" without the board manager.

#include <cstdint>

namespace paramupdateai {

// channelno: a channel, TARGET_INDEX_ALL or TARGET_INDEX_GROUP (the board's AI group list).
// The fold (combineResult) of every updater call; ERR_BOARD_NOT_FOUND above board 128;
// ERR_BOARD_TYPE_NOT_VALID for a missing or foreign updater (0 when the board also has no AI
// channels).
int ParamUpdateChannelAI(uint32_t boardno, int channelno);

} // namespace paramupdateai

// The board updater's clearPendingUpdates, or ERR_BOARD_TYPE_NOT_VALID for a missing or
// foreign updater.
int clearChannelUpdateAI(int board);
