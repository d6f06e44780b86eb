/*
 * Covers the I2C path from a channel number to its expander and codec. Routing turns a channel
 * into a multiplexer address and position, a scoped selection opens that path and closes it on
 * destruction, and the device updates work while the selection lives. They hand the caller's
 * function the port bits or a register map to change, then write the outcome. The simulated bus
 * records the frames and can refuse selections or fail transfers, which shows what is still
 * written after an error.
 */
#include "qorin_api/top_level_api/boards/47XX_AO/param_update_47xx_ao.h"

#include "ao_47xx_board_fixture.h"

#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <functional>

namespace device_updates_47xx_ao_test {

using namespace param_update::traits::qorin_47xx_ao;
using Bytes = std::vector<std::vector<uint8_t>>;

TEST(Ao47xxRouting, ChannelsReachTheirMultiplexer)
{
    // Without an expansion board the channel number is passed on unchanged, even 5. With one,
    // channels 4-7 move to 0xE2 and count from 0 again: channel 7 becomes position 3.
    const struct {
        bool expansion;
        int channel;
        AccessInfoI2C path;
    } rows[] = {
        {false, 0, {0xE0, 0x40000, 0}}, {false, 3, {0xE0, 0x40000, 3}}, {false, 5, {0xE0, 0x40000, 5}},
        {true, 2, {0xE0, 0x40000, 2}},  {true, 4, {0xE2, 0x40000, 0}},  {true, 7, {0xE2, 0x40000, 3}},
    };
    for (const auto& row : rows) {
        AccessInfoI2C path;
        get47xxAccessInfoI2C(row.expansion, row.channel, path);
        EXPECT_EQ(path, row.path) << row.channel << " " << row.expansion;
    }
    // Arbitrary starting values, to show that an unroutable channel leaves the caller's path as it
    // was.
    AccessInfoI2C kept {0x12, 0x34, 5};
    get47xxAccessInfoI2C(true, 8, kept);
    EXPECT_EQ(kept, (AccessInfoI2C {0x12, 0x34, 5})) << "an expanded board has no channel 8";
    AccessInfoI2C fifth;
    get47xxAccessInfoI2C(true, 5, fifth);
    EXPECT_EQ(toString(fifth), "(0xe2, 0x40000, 1)");
}

class Ao47xxDeviceUpdates : public ::testing::Test, public ao_47xx_test::Ao47xxBoard {
protected:
    // Position 2 is selected by control byte 1 << 2 = 0x04, the key used for ports and refusals
    // below.
    const AccessInfoI2C path {0xE0, 0x40000, 2};
    DeviceUpdates47xxAO devices {0};
};

TEST_F(Ao47xxDeviceUpdates, ExpansionFollowsTheAnalogChannelCount)
{
    // The fixture opens the board with four channels, too few for an expansion board.
    EXPECT_FALSE(hasExpansionBoard(0));
    record().m_channel_counts.ai = 8;
    EXPECT_TRUE(hasExpansionBoard(0));
}

TEST_F(Ao47xxDeviceUpdates, SelectionIsReleasedAlsoWhenItFailed)
{
    {
        // The inner scope ends the selection's life, and its destructor writes the release.
        const ScopedI2CMuxSelection selection(0, path);
        EXPECT_TRUE(selection.selected());
    }
    bus.refuseSelection(0xE0, 0x04);
    {
        const ScopedI2CMuxSelection selection(0, path);
        EXPECT_FALSE(selection.selected());
        EXPECT_EQ(selection.result(), ERR_SET_VALUE);
    }
    // The first two frames are the successful selection and its release. The refused control byte
    // never becomes a frame, so the third is the release after the failed selection.
    EXPECT_EQ(bus.framesTo(0xE0), (Bytes {{0xE0, 0x04}, {0xE0, 0x00}, {0xE0, 0x00}}));
}

TEST_F(Ao47xxDeviceUpdates, ExpanderIsReadChangedAndWritten)
{
    bus.presetPort(0xE0, 0x04, 0x30);
    // Must be alive during the update, because the simulated bus files a port under the control
    // byte currently selected.
    const ScopedI2CMuxSelection selection(0, path);
    tagBOARD_AI_CHANNEL_PROP channel;
    channel.OutputMode = 7;
    // Arguments after the modifier are handed on to it, here the channel. Mode 7 sets bit 7, and
    // the preset bits survive: 0x30 | 0x80 = 0xB0.
    const int result = devices.updateTCA6408(path, selection,
                                             [](PortBits& port, const tagBOARD_AI_CHANNEL_PROP& c) {
                                                 port.set(c.OutputMode % 8);
                                                 return 0;
                                             },
                                             channel);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(bus.framesTo(0x40), (Bytes {{0x40, 0x01, 0xB0}}));
    // 0x41 is the expander's address 0x40 with the I2C read bit set.
    EXPECT_EQ(bus.framesTo(0x41).size(), 1U) << "the read of the output port";
}

TEST_F(Ao47xxDeviceUpdates, ModifierErrorStillWritesAndAFailedReadWritesNothing)
{
    const ScopedI2CMuxSelection selection(0, path);
    // The modifier's error becomes the result, yet the port value it left is written all the same.
    const int changed = devices.updateTCA6408(path, selection, [](PortBits& port) {
        port = 0x5A;
        return ERR_INTERNAL_ERROR;
    });
    EXPECT_EQ(changed, ERR_INTERNAL_ERROR);
    EXPECT_EQ(bus.port(0xE0, 0x04), 0x5A);

    // Forgets the write above, so that the check for no port write sees the failed update alone.
    bus.clearTrace();
    bus.failByteReads(true);
    bool called = false;
    const int failed = devices.updateTCA6408(path, selection, [&](PortBits&) {
        called = true;
        return 0;
    });
    EXPECT_GT(failed, 0);
    EXPECT_FALSE(called);
    EXPECT_TRUE(bus.framesTo(0x40).empty()) << "no port write";
}

TEST_F(Ao47xxDeviceUpdates, EmptyCallablesThrowAfterTheirRead)
{
    const ScopedI2CMuxSelection selection(0, path);
    // Calling an empty std::function throws std::bad_function_call, and the update lets it through
    // to the caller.
    EXPECT_THROW(devices.updateTCA6408(path, selection, TCA6408Modifier {}), std::bad_function_call);
    EXPECT_THROW(devices.updateAK4452(path, selection, AK4452RegisterMapBuilder {}), std::bad_function_call);
    EXPECT_TRUE(bus.framesTo(0x20).empty());
}

TEST_F(Ao47xxDeviceUpdates, CodecMapsWriteWhatTheyFlag)
{
    const ScopedI2CMuxSelection selection(0, path);
    // A map of 13 registers, all flagged, goes out as one frame: address, first register 0, then
    // 13 values. Any other map here sends one three-byte frame per flagged register, so two
    // flagged registers out of two still make two frames.
    const struct {
        const char* what;
        std::vector<int> flagged; // registers with their flag set, value 0x10 + n
        int size;
        Bytes frames;
    } rows[] = {
        {"complete image in one transfer",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         13,
         {{0x20, 0x00, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C}}},
        {"registers 2 and 5 alone, in order", {2, 5}, 13, {{0x20, 0x02, 0x12}, {0x20, 0x05, 0x15}}},
        {"an empty map writes nothing", {}, 0, {}},
        {"a short complete map is no image", {0, 1}, 2, {{0x20, 0x00, 0x10}, {0x20, 0x01, 0x11}}},
    };
    for (const auto& row : rows) {
        bus.clearTrace();
        const int result = devices.updateAK4452(path, selection, [&](AK4452RegisterMap& map) {
            // The builder sizes the map itself; entries it does not flag are not sent.
            map.resize(static_cast<size_t>(row.size));
            for (const int n : row.flagged)
                map[static_cast<size_t>(n)] = {static_cast<uint32_t>(0x10 + n), true};
            return 0;
        });
        EXPECT_EQ(result, 0) << row.what;
        EXPECT_EQ(bus.framesTo(0x20), row.frames) << row.what;
    }
}

TEST_F(Ao47xxDeviceUpdates, BuilderErrorStillWritesAndTheFirstFailedWriteStops)
{
    const ScopedI2CMuxSelection selection(0, path);
    // Builds a map function that flags registers 2 and 5 and returns the given answer, so the same
    // writes can be tried with and without a builder error.
    const auto registers2And5 = [](int answer) {
        return [answer](AK4452RegisterMap& map) {
            map.resize(13);
            map[2] = {0x12, true};
            map[5] = {0x15, true};
            return answer;
        };
    };
    // As with the expander, the builder's error is returned although both registers were written.
    EXPECT_EQ(devices.updateAK4452(path, selection, registers2And5(ERR_INTERNAL_ERROR)), ERR_INTERNAL_ERROR);
    EXPECT_EQ(bus.framesTo(0x20).size(), 2U);

    bus.clearTrace();
    bus.failAll();
    EXPECT_EQ(devices.updateAK4452(path, selection, registers2And5(0)), ERR_SET_VALUE);
    // Byte calls spent on the two-register map while the bus fails, to be compared with a map that
    // flags register 2 alone.
    const int attempts = bus.byteCalls();
    bus.heal();
    bus.clearTrace();
    // A large count, so that repeated attempts at this one write meet failures too.
    bus.failNext(1000);
    devices.updateAK4452(path, selection, [](AK4452RegisterMap& map) {
        map.resize(13);
        map[2] = {0x12, true};
        return 0;
    });
    bus.heal();
    // Equal counts mean that the two-register map cost no more than register 2 alone. The trace is
    // cleared before each run to make the counts comparable.
    EXPECT_EQ(attempts, bus.byteCalls()) << "register 5 is not tried after register 2 failed";
}

} // namespace device_updates_47xx_ao_test
