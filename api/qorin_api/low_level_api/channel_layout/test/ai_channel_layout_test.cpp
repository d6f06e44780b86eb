/*
 * Pins down the channel maps, their text forms, the PWM codes and the eight-channel test. The map
 * tests fill the output records with marker values first, because the locate methods report a
 * refusal only by leaving them alone. The board test needs a fake board access, which serves
 * isEightChannelBoard() for as long as it lives.
 */
#include "qorin_api/low_level_api/channel_layout/channel_location_map.h"
#include "qorin_api/low_level_api/channel_layout/eight_channel_board.h"

#include "qorin_api/testing/fake_board_access.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>

namespace ai_channel_layout_test {

// Goes through operator<<, so the TextForms test covers the stream operators themselves.
template <class Record>
std::string text(const Record& record)
{
    std::ostringstream out;
    out << record;
    return out.str();
}

// The interleaved layout, in both families' maps: the logical channel, then where it sits.
const struct {
    int channel;
    ChannelI2CLocation i2c;
    LocationInfo board;
} kInterleaved[] = {
    {0, {0xE0, 0x40000, 0}, {Base, 0}},      {1, {0xE0, 0x80000, 0}, {Expansion, 4}},
    {2, {0xE0, 0x40000, 1}, {Base, 1}},      {3, {0xE0, 0x80000, 1}, {Expansion, 5}},
    {4, {0xE0, 0x40000, 2}, {Base, 2}},      {5, {0xE0, 0x80000, 2}, {Expansion, 6}},
    {6, {0xE0, 0x40000, 3}, {Base, 3}},      {7, {0xE0, 0x80000, 3}, {Expansion, 7}},
};

TEST(ChannelLocationMap, InterleavedLayoutOfBothFamilies)
{
    // The same layout has selector 0 in the accelerometer map and 1 in the high-speed map, so one
    // table of expectations serves both.
    for (const auto& [map, layout] : {std::pair {&kAccelerometerChannelMap, 0}, {&kHighSpeedMultiChannelMap, 1}}) {
        for (const auto& c : kInterleaved) {
            SCOPED_TRACE(testing::Message() << "layout " << layout << " channel " << c.channel);
            // No row of the table holds these values, so a locate call that wrote nothing would
            // fail the comparison.
            ChannelI2CLocation i2c {1, 2, 3};
            LocationInfo board {7, 7};
            map->locateChannelI2C(layout, c.channel, i2c);
            map->locateChannelBoard(layout, c.channel, board);
            EXPECT_EQ(i2c, c.i2c);
            EXPECT_EQ(board, c.board);
        }
    }
}

TEST(ChannelLocationMap, BaseOnlyLayoutTakesAnyChannel)
{
    // Channel 9 lies beyond the interleaved range of 0 to 7 and shows that this layout has no
    // upper limit there.
    for (const int channel : {0, 5, 9}) {
        ChannelI2CLocation i2c;
        LocationInfo board {Expansion, 99};
        kHighSpeedMultiChannelMap.locateChannelI2C(0, channel, i2c);
        kHighSpeedMultiChannelMap.locateChannelBoard(0, channel, board);
        EXPECT_EQ(i2c, (ChannelI2CLocation {0xE0, 0x40000, static_cast<uint32_t>(channel)}));
        EXPECT_EQ(board, (LocationInfo {Base, channel}));
    }
}

TEST(ChannelLocationMap, ARejectedLayoutOrChannelLeavesTheRecordAsItWas)
{
    const ChannelI2CLocation i2cBefore {0x12, 0x34, 5};
    const LocationInfo boardBefore {Expansion, 3};
    // Each entry is map, layout, channel. They cover a channel just outside 0 to 7 on either side,
    // and a selector just outside each map's list: 1 for the accelerometers, 2 for the high-speed
    // map, -1 for both. Layout 0 of the high-speed map is absent as it takes any channel.
    const std::tuple<const ChannelLocationMap*, int, int> rejected[] = {
        {&kAccelerometerChannelMap, 0, 8},  {&kAccelerometerChannelMap, 0, -1}, {&kAccelerometerChannelMap, 1, 0},
        {&kAccelerometerChannelMap, -1, 0}, {&kHighSpeedMultiChannelMap, 1, 8}, {&kHighSpeedMultiChannelMap, 1, -1},
        {&kHighSpeedMultiChannelMap, 2, 0}, {&kHighSpeedMultiChannelMap, -1, 3},
    };
    for (const auto& [map, layout, channel] : rejected) {
        SCOPED_TRACE(testing::Message() << "layout " << layout << " channel " << channel);
        ChannelI2CLocation i2c = i2cBefore;
        LocationInfo board = boardBefore;
        map->locateChannelI2C(layout, channel, i2c);
        map->locateChannelBoard(layout, channel, board);
        EXPECT_EQ(i2c, i2cBefore);
        EXPECT_EQ(board, boardBefore);
    }
}

TEST(ChannelLocationMap, EveryInterleavedChannelHasItsOwnPlace)
{
    // The simulator finds a channel by its place, so no two may share one.
    std::set<std::tuple<uint8_t, uint32_t, uint32_t>> places;
    for (int channel = 0; channel < 8; ++channel) {
        ChannelI2CLocation i2c;
        kAccelerometerChannelMap.locateChannelI2C(0, channel, i2c);
        // The set drops duplicates, so a size of 8 afterwards proves that all eight places differ.
        places.insert({i2c.muxAddress, i2c.channelClockWord, i2c.muxChannel});
    }
    EXPECT_EQ(places.size(), 8u);
    // These two differ in the multiplexer address alone, so equality has to look at that field
    // too.
    EXPECT_NE((ChannelI2CLocation {0xE0, 0x40000, 0}), (ChannelI2CLocation {0xE2, 0x40000, 0}));
    EXPECT_NE((LocationInfo {Base, 1}), (LocationInfo {Base, 2}));
}

TEST(ChannelLocationMap, TextForms)
{
    EXPECT_EQ(text(ChannelI2CLocation {0xE0, 0x80000, 3}), "(0xe0, 0x80000, 3)");
    EXPECT_EQ(text(LocationInfo {Expansion, 5}), "(Expansion, 5)");
    EXPECT_EQ(text(LocationInfo {Base, 0}), "(Base, 0)");
    EXPECT_EQ(text(LocationInfo {2, 1}), "(Expansion, 1)") << "any location but 0";
    EXPECT_EQ(text(ChannelI2CLocation {}), "(0x0, 0x0, 0)");
}

TEST(PwmCodeForVoltage, SinglePrecisionCodesWithoutThirtyEightAndThirtyNine)
{
    // 22 V computes to about 36.6 and rounds to 37, the last code kept as it is; 23 V computes to
    // about 37.9, rounds to 38 and becomes 40. Negative voltages are not clamped: -10 V gives
    // about -5.8, hence -6.
    const std::pair<Scalar, int> cases[] = {
        {{5.0F, 0x10000}, 14},  {{10.0F, 0x10000}, 21},  {{15.0F, 0x10000}, 27}, {{22.0F, 0x10000}, 37},
        {{23.0F, 0x10000}, 40}, {{24.0F, 0x10000}, 40},  {{-10.0F, 0x10000}, -6}, {{0.0F, 0x10000}, 0},
        {{5000.0F, 0x11003}, 14}, // 5000 mV
        {{5.0F, 0x20000}, 0},     // a current is no voltage
    };
    for (const auto& [voltage, code] : cases)
        EXPECT_EQ(pwmCodeForVoltage(voltage), code) << voltage;
}

TEST(IsEightChannelBoard, ReadsTheRecordsAiCount)
{
    // This must run before the fake below exists, since the throw depends on there being no board
    // access.
    EXPECT_THROW(isEightChannelBoard(0), std::runtime_error);
    qn_testing::FakeBoardAccess boards;
    // Index 0 is the analog-input type that isEightChannelBoard() asks for.
    boards[0].channelCounts[0] = 8;
    boards[1].channelCounts[0] = 4;
    boards[2].aiChannelCount = 8; // the property document does not count
    EXPECT_TRUE(isEightChannelBoard(0));
    EXPECT_FALSE(isEightChannelBoard(1));
    EXPECT_FALSE(isEightChannelBoard(2));
    // Only boards 0 to 2 were set up, so the fake has no record for number 3.
    EXPECT_THROW(isEightChannelBoard(3), std::out_of_range);
}

} // namespace ai_channel_layout_test
