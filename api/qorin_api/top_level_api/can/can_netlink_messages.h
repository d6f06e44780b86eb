#pragma once

#include <linux/can/netlink.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The two route-netlink messages libsocketcan has no call for: the CAN FD bit timings of both
// phases, and the query whose answer holds the data-phase limits. Pure: bytes in, bytes out.
namespace can_socket_utils_proxy::netlink {

// One RTM_NEWLINK for the interface `name` asking for an acknowledgement: CAN FD on
// (IFLA_CAN_CTRLMODE mask and flags 0x20), IFLA_CAN_BITTIMING and IFLA_CAN_DATA_BITTIMING.
// Empty for a name the kernel cannot hold (empty, or 16 characters and more).
std::vector<uint8_t> fdBitTimingRequest(const std::string& name, uint32_t sequence, const can_bittiming& nominal,
                                        const can_bittiming& data);

// One RTM_GETLINK for the interface `name`; empty for a name the kernel cannot hold.
std::vector<uint8_t> linkQuery(const std::string& name, uint32_t sequence);

// What an answer says about the request `sequence`.
struct Answer {
    // 0 acknowledged or answered, a negative errno refused; nullopt: the answer does not
    // concern the request (another sequence, or nothing but other messages).
    std::optional<int> status;
    // The data-phase limits, when a link answer carried them.
    std::optional<can_bittiming_const> dataLimits;
};

// Walks the messages of one received buffer; a truncated or malformed message ends the walk
// and counts as a refusal (-EBADMSG).
Answer readAnswer(std::span<const uint8_t> bytes, uint32_t sequence);

} // namespace can_socket_utils_proxy::netlink
