#pragma once

// The relay front ends of a 73XX board brought into a known state at initialisation: every
// expander pin made an output, each channel's relay expanders set to the family's rest image,
// a set of relay lines pulsed for 20 ms, then the rest image again; and each channel's CMR
// and C-trim settings written by the board's compensation commands. Runs on the thread that
// initialises the board; touches only that board.

#include "qorin_api/low_level_api/channel_layout/channel_location_map.h"

#include <bitset>
#include <functional>
#include <vector>

// A channel's two relay expanders: A the TCA6424 (0x44), B the second TCA6408 (0x42).
struct RelayImages {
    std::bitset<24> a;
    std::bitset<8> b;
};

// Writes both images whole (neither chip read first). An error of the TCA6424 is returned at
// once and B is not written; warnings are logged, not returned.
int updateRelaisI2CDevices(const ChannelLocationMap& map, int board_no, int layout, int channel_no,
                           std::bitset<24> imageA, std::bitset<8> imageB);

// Rest images, pin directions, 20 ms, pulse images, 20 ms, rest images, 20 ms. Relay writes
// are only logged; the folded result of the direction chains is returned (a channel whose
// selection or write fails goes without the rest of its chain; the others go on).
int initRelayFrontEnds(const ChannelLocationMap& map, int board_no, int layout, const std::vector<int>& channels,
                       const RelayImages& rest, const RelayImages& pulse);

// A channel's rest images, asked for the first pass (readBack false) and again before the pulse
// (readBack true), when a family may carry a state its chips hold into them.
using RestImagesOf = std::function<RelayImages(int channel, const ChannelI2CLocation& location, bool readBack)>;
// The same sequence with rest images per channel: the pulse inverts `pulseFlips` of the second
// ones, and the last pass writes the second ones again.
int initRelayFrontEnds(const ChannelLocationMap& map, int board_no, int layout, const std::vector<int>& channels,
                       const RestImagesOf& restOf, const RelayImages& pulseFlips);

// Per channel CmdUpdateResCMR, then, unless that failed with an error, CmdUpdateCTRIMM; folded.
int updateChannelCompensations(int board_no, const std::vector<int>& channels);
