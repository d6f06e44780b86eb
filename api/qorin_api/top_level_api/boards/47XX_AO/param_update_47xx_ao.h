#pragma once

// The chip group of one 47XX output channel: its TCA6408 expander and AK4452 codec behind one
// channel of the board's multiplexer (or the expansion board's), the route to them, a scoped
// selection of that route and the two chip operations. The caller decides what is written by
// passing the modifier or the register-map builder.

#include "qorin_api/low_level_api/ai_channel_prop.h"
#include "qorin_api/top_level_api/i2c/i2c_AK4452.h"
#include "qorin_api/top_level_api/i2c/i2c_mux_path.h"
#include "qorin_api/top_level_api/i2c/scoped_mux_selection.h"

#include <bitset>
#include <cstdint>
#include <functional>
#include <vector>

namespace param_update::traits::qorin_47xx_ao {

using AccessInfoI2C = I2CMuxPath;

// True when the board's record counts 8 analog channels, that is when the expansion board is
// fitted. "Singleton not instantiated" without the board manager.
bool hasExpansionBoard(int board);

// The route to the chips of the channel: multiplexer 0xE0 channel c, on an expanded board 0xE2
// channel c - 4 for c = 4..7; the path stays as it was for any other channel of an expanded
// board.
void get47xxAccessInfoI2C(bool hasExpansion, int channel, AccessInfoI2C& path);

using ::ScopedI2CMuxSelection;

using PortBits = std::bitset<8>;
// Change the expander's output byte in place; an API result code. The channel record is the
// caller's, passed through unchanged.
using TCA6408Modifier = std::function<int(PortBits& portValue)>;
using TCA6408ChannelModifier = std::function<int(PortBits& portValue, const tagBOARD_AI_CHANNEL_PROP& channel)>;
// Fill the initially empty map, whose position n is register n; an API result code.
using AK4452RegisterMap = std::vector<i2c_ak4452::AK4452Reg>;
using AK4452RegisterMapBuilder = std::function<int(AK4452RegisterMap& registers)>;

// The chip operations of one board. The caller holds the path selected; the selection argument
// only shows that. An empty modifier or builder throws std::bad_function_call.
class DeviceUpdates47xxAO {
public:
    explicit DeviceUpdates47xxAO(int board) : board_(board) {}

    // Read-modify-write of the output port: a failed read writes nothing; the modifier's error
    // does not stop the write and is part of the answer.
    int updateTCA6408(const AccessInfoI2C& path, const ScopedI2CMuxSelection& selection,
                      const TCA6408ChannelModifier& modifier, const tagBOARD_AI_CHANNEL_PROP& channel) const;
    int updateTCA6408(const AccessInfoI2C& path, const ScopedI2CMuxSelection& selection,
                      const TCA6408Modifier& modifier) const;
    // A complete image (all 13 registers flagged) in one transfer, otherwise the flagged
    // registers one by one up to the first error. The builder's error does not stop the writes.
    int updateAK4452(const AccessInfoI2C& path, const ScopedI2CMuxSelection& selection,
                     const AK4452RegisterMapBuilder& builder) const;

private:
    int board_;
};

} // namespace param_update::traits::qorin_47xx_ao
