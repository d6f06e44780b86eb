#pragma once

// The library's integer command codes that the command server acts on itself.

#include <cstdint>

namespace qorinet_api {

inline constexpr uint32_t CMD_RESET_BOARD = 3;
inline constexpr uint32_t CMD_START_ACQUISITION = 4;
inline constexpr uint32_t CMD_UPDATE_PARAM_ALL = 16;
inline constexpr uint32_t CMD_UPDATE_PARAM_ACQ_ALL = 17;
inline constexpr uint32_t CMD_UPDATE_PARAM_ACQ = 19;
inline constexpr uint32_t CMD_BUFFER_ONE_BLOCK_SIZE = 41;
inline constexpr uint32_t CMD_BUFFER_BLOCK_SIZE = 258;
inline constexpr uint32_t CMD_BOARD_REINIT = 1056;
inline constexpr uint32_t CMD_OPEN_BOARD_ALL = 1104;
inline constexpr uint32_t CMD_CLOSE_BOARD_ALL = 1105;
inline constexpr uint32_t CMD_RESET_BOARD_ALL = 1106;
inline constexpr uint32_t CMD_BUFFER_0_BLOCK_SIZE = 1536;

}  // namespace qorinet_api
