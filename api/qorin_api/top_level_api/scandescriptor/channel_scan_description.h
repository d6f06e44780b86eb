#pragma once

// The scan description of the channels a channel target selects: the channel items
// "scandescriptor", "scandescriptor_v2" and "scandescriptor_v3" of the AI, counter, DI and
// board-counter targets, as the board's scan description asks them of a whole group
// ("BoardId<n>/AIALL" ...). One implementation for the four channel types.

#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <cstdint>
#include <string>

// The channel target types whose channels a scan description names: 2 AI ("AI<n>"), 3 CNT,
// 8 Discret, 9 BoardCNT.
inline constexpr int32_t kScanAiType = 2;
inline constexpr int32_t kScanCntType = 3;
inline constexpr int32_t kScanDiscretType = 8;
inline constexpr int32_t kScanBoardCntType = 9;

// For the channels of the item number (every channel of the type for TARGET_INDEX_ALL, else
// the one channel when it exists), in order, the entries scan descriptor 0 keeps under the
// channel's name: versions 1 and 2 write a channel's single valid entry, version 3 all of them.
// sval becomes the board's scan description of those `Channel` elements, or the empty text
// when there are none; 0. ERR_TARGET_UNKNOWN for all boards or the group number,
// ERR_BOARD_NOT_FOUND for a number outside the board table,
// ERR_INTERNAL_ERROR when a channel has more than one entry for version 1 or 2 (sval
// unchanged both times); for AI channels of version 1 a 24-bit entry on an "Avalon" FPGA
// gives ERROR_RESOLUTIONAI_NOT_IMPLEMENTED and an empty sval. Throws "Singleton not
// instantiated" without the board manager.
int32_t channelScanDescription(int32_t channelType, const TargetPart& board, const TargetPart& item, std::string& sval,
                               int version);

// The form-4 getter of one channel type's item of one version (the item text is not used).
template <int32_t ChannelType, int Version>
int32_t GetChannelScanDescriptor_Str(const TargetPart& board, const TargetPart& item, const std::string&,
                                     std::string& sval)
{
    return channelScanDescription(ChannelType, board, item, sval, Version);
}
