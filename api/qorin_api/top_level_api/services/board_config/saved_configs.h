#pragma once

// Saved board configurations: a check or the reset saves a board's configuration (its "Config"
// text and the block size and count of acquisition buffer 0) into a map it owns, changes the
// board for a while, and loads the saved text back.

#include <cstdint>
#include <map>
#include <string>

struct BoardConfigEntry {
    std::string sConfigXml;
    bool bBlockSaved = false;
    int32_t nBlockSize = 0;
    int32_t nBlockCount = 0;
};

// One save slot per board number.
using _mBoardConfig = std::map<int, BoardConfigEntry>;

// Pop flags, combinable: restore the buffer values, then CMD_UPDATE_PARAM_CHN_ALL, then
// CMD_UPDATE_PARAM_ALL.
inline constexpr uint8_t kPopRestoreBlocks = 4;
inline constexpr uint8_t kPopUpdateChannels = 1;
inline constexpr uint8_t kPopUpdateAll = 2;

// Saves board n, or every board for 100010; an invalid number saves nothing. 0, or the fold of
// the errors of the boards that could not be read (warnings are not reported).
int PushBoardConfig(_mBoardConfig& mapBoardConfig, int nBoardNo);
// Restores every entry in board order, then empties the map; failures are only logged. 0.
int PopBoardConfig(_mBoardConfig& mapBoardConfig, uint8_t flags);
// Restores board n (an empty text when never pushed) and removes its entry; buffer values only
// while its acquisition is not running. 0.
int popBoardConfig(_mBoardConfig& mapBoardConfig, int nBoardNo, uint8_t flags);
// Restores board n, with `update` all its analog channels updated; no buffer values. 0.
int PopBoardConfigHWTests(_mBoardConfig& mapBoardConfig, int nBoardNo, bool update);
