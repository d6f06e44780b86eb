/*
 * Lays PTP settings out as the bytes of two blocks, the port options and the data set. Templates
 * serve input and output settings alike, with the public overloads choosing the type. The caller
 * must size the block beforehand, at least 4 bytes for the port and 178 for the data set, since
 * indexing neither grows nor checks the vector. Bytes without a setting keep what the caller put
 * there.
 */
#include "qorin_api/top_level_api/update_timing/ptp_mcu_blocks.h"

#include <algorithm>
#include <array>

namespace param_update_timing {
namespace {

constexpr std::array<uint8_t, 6> kPtpMulticastMac {0x01, 0x1B, 0x19, 0x00, 0x00, 0x00};
constexpr std::array<uint8_t, 6> kPeerDelayMac {0x01, 0x80, 0xC2, 0x00, 0x00, 0x0E};
constexpr size_t kMacOffset = 152;

// Through single precision, toward zero, then narrowed.
int64_t truncated(float value)
{
    return static_cast<int64_t>(value);
}

int64_t truncated(int64_t count)
{
    // A float holds 24 significant bits, so larger counts are rounded: 16777217 becomes 16777216.
    return truncated(static_cast<float>(count));
}

void put(std::vector<uint8_t>& block, size_t offset, int64_t value, size_t bytes)
{
    // Lowest byte first: 37 in two bytes is 0x25, 0x00, and -1 is 0xFF, 0xFF.
    for (size_t i = 0; i < bytes; ++i)
        block[offset + i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
}

template <class Settings>
void portBlock(const Settings& s, std::vector<uint8_t>& block)
{
    block[0] = s.IPMode == 1 ? 1 : 0;
    block[1] = s.Protocol == 1 ? 1 : 3;
    block[2] = s.DelayMechanism == kDelayP2P ? 2 : (s.DelayMechanism == kDelayDisabled ? 254 : 1);
    block[3] = s.TwoStepEnable == 1 ? 1 : 0;
}

template <class Settings>
void dataSet(const Settings& s, std::vector<uint8_t>& block)
{
    put(block, 0, truncated(s.minorSdoId), 1);
    put(block, 1, truncated(s.majorSdoId), 1);
    put(block, 3, truncated(s.DomainNumber), 1);
    put(block, 4, truncated(s.Priority1), 1);
    put(block, 5, truncated(s.Priority2), 1);
    block[15] = s.TimeScale == 0 ? 1 : 0;
    // An unset optional leaves its bytes as they were instead of writing 0.
    if (s.UTCOffset)
        put(block, 16, truncated(s.UTCOffset->steps), 2);
    block[18] = s.UTCOffsetValid == 1 ? 1 : 0;
    if (s.AnnounceReceiptTimeout)
        put(block, 26, truncated(s.AnnounceReceiptTimeout->steps), 1);
    block[28] = static_cast<uint8_t>(logInterval(s.AnnounceInterval));
    block[29] = static_cast<uint8_t>(logInterval(s.SyncInterval));
    const bool peerDelay = s.DelayMechanism == kDelayP2P || s.DelayMechanism == kDelayPeerToPeer;
    // Only one of the two interval bytes is written; the other keeps the caller's value.
    block[peerDelay ? 31 : 30] = static_cast<uint8_t>(logInterval(s.DelayRequestInterval));
    if (s.FixedOffset)
        put(block, 68, truncated(s.FixedOffset->steps), 4);
    const auto& mac = s.PTPDestinationMac == 0 ? kPtpMulticastMac : kPeerDelayMac;
    std::copy(mac.begin(), mac.end(), block.begin() + kMacOffset);
    block[177] = s.FollowUpInfo == 1 ? 1 : 0;
}

} // namespace

int8_t logInterval(uint32_t code)
{
    // Codes 0 to 8 map to -3 to 5, and larger ones to 0. The cast to int lets the difference go
    // negative; code 1 gives -2, stored as 0xFE.
    return code <= 8 ? static_cast<int8_t>(static_cast<int>(code) - 3) : 0;
}

void fillPtpPortBlock(const BOARD_ACQUISITION_SYNC_IN_PROP& settings, std::vector<uint8_t>& block)
{
    portBlock(settings, block);
}

void fillPtpPortBlock(const BOARD_ACQUISITION_SYNC_OUT_PROP& settings, std::vector<uint8_t>& block)
{
    portBlock(settings, block);
}

void fillPtpDataSet(const BOARD_ACQUISITION_SYNC_IN_PROP& settings, std::vector<uint8_t>& block)
{
    dataSet(settings, block);
}

void fillPtpDataSet(const BOARD_ACQUISITION_SYNC_OUT_PROP& settings, std::vector<uint8_t>& block)
{
    dataSet(settings, block);
}

} // namespace param_update_timing
