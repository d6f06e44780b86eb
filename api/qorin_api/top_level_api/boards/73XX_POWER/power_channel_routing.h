#pragma once

// Where the power channels (AI 4 to 7) of the 73XX power boards, both revisions, have their
// port expanders: each a TCA6424 at 0x44 on I2C channel 2, behind its own port of the
// multiplexer at 0xE0.

#include "qorin_api/top_level_api/i2c/scoped_mux_selection.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace uni::log {
class TraceScopeBase;
}

inline constexpr uint8_t kPowerExpander = 0x44;

struct PowerChannelRouting {
    uint8_t muxAddress;
    uint32_t channelClockWord;
    int32_t muxPort;
    bool operator==(const PowerChannelRouting&) const = default;
};

bool isPowerChannel(int channel);
int powerChannelMuxPort(int channel);
PowerChannelRouting powerChannelRouting(int channel);

// The power channels among those the channel argument names (a channel, TARGET_INDEX_ALL or
// TARGET_INDEX_GROUP), in their order; a bad board or channel number gives an empty list.
std::vector<int> getPowerChannelIndexList(int board, int channel);

// Selects the route's multiplexer port for its scope and deselects the multiplexer when the
// scope ends, on every path and whether or not the selection succeeded.
class MuxChannelGuard {
public:
    MuxChannelGuard(int board, const PowerChannelRouting& routing)
        : selection_(board, {routing.muxAddress, routing.channelClockWord, static_cast<uint32_t>(routing.muxPort)})
    {
    }

    // The selection's result code.
    int32_t result() const { return selection_.result(); }

private:
    ScopedI2CMuxSelection selection_;
};

// What a change of a power expander's state answers (already logged), and whether to write it.
struct ExpanderChange {
    int32_t code;
    bool write;
};

// The power channel's expander output state read, changed and written back on its multiplexer
// port; every step's non-zero result logged under the scope and folded, and a failed read
// writes nothing. keepSelected (first revision): the selection's result counts, a failed one
// ends the change, and the port stays selected. Otherwise the port is deselected at the end and
// its selection's result is not reported.
int32_t changePowerExpander(uni::log::TraceScopeBase& scope, int board, int channel, bool keepSelected,
                            const std::function<ExpanderChange(uint32_t& state)>& change);
