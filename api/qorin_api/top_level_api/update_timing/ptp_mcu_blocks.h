#pragma once

#include "qorin_api/low_level_api/sync_settings.h"

#include <cstdint>
#include <vector>

// The PTP blocks of the timing micro-controller, filled from the sync-in record or from a
// sync-out connector's PTP settings; bytes not named here keep what the controller holds.
namespace param_update_timing {

inline constexpr uint32_t kPtpPortBlockAddress = 0x1104;
inline constexpr size_t kPtpPortBlockSize = 4;
inline constexpr uint32_t kPtpDataSetAddress = 0x1108;
inline constexpr size_t kPtpDataSetSize = 178;

// Delay mechanisms of the PTP settings.
inline constexpr uint32_t kDelayP2P = 1;
inline constexpr uint32_t kDelayPeerToPeer = 3;
inline constexpr uint32_t kDelayDisabled = 4;

void fillPtpPortBlock(const BOARD_ACQUISITION_SYNC_IN_PROP& settings, std::vector<uint8_t>& block);
void fillPtpPortBlock(const BOARD_ACQUISITION_SYNC_OUT_PROP& settings, std::vector<uint8_t>& block);
void fillPtpDataSet(const BOARD_ACQUISITION_SYNC_IN_PROP& settings, std::vector<uint8_t>& block);
void fillPtpDataSet(const BOARD_ACQUISITION_SYNC_OUT_PROP& settings, std::vector<uint8_t>& block);

// log2 of the interval a code names (0 "8 every second" .. 8 "1 every 32 seconds"); 0 for
// other codes.
int8_t logInterval(uint32_t code);

} // namespace param_update_timing
