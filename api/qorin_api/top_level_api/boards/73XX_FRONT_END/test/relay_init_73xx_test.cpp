/*
 * Drives the relay start-up and compensation steps of the 73XX front ends against a simulated I2C
 * bus, then checks chip registers, sleeps, transfers and folded result codes. The fixture's board
 * owns the bus, whose chips are grouped by channel clock word and multiplexer port. Failures come
 * in two ways: the bus refuses an address, or a substitute I2C access returns a scripted code
 * although the write went through. The last test replaces the trim routines instead and checks the
 * order of their calls.
 */
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/relay_init_73xx.h"

#include "noted_trim_routines.h"
#include "qorin_api/testing/board_plugin_table.h"
#include "qorin_api/testing/front_end_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace relay_init_73xx_test {

using qn_testing::FrontEndI2cBus;

// The first number is the 24-bit TCA6424 image, the second the image of the second TCA6408.
const RelayImages kRest {0x100080, 0x00};
// Rest with bits 12 and 17 raised, 0x100080 | 0x21000 = 0x121080, which travels low byte first as
// 80 10 12.
const RelayImages kPulse {0x121080, 0x30};

// The FPGA master's access whose direction writes to the first TCA6408 answer a scripted code
// (after going through), by channel word and multiplexer port.
class ScriptedDirectionAccess : public i2c::I2CAccessQorinLegacy {
public:
    // The bus is held by reference and has to outlive this access; the answers are owned.
    ScriptedDirectionAccess(int board, FrontEndI2cBus& bus, std::map<std::pair<uint32_t, uint8_t>, int32_t> answers)
        : I2CAccessQorinLegacy(board), bus_(bus), answers_(std::move(answers))
    {
    }
    int32_t writeCommandByte(uint8_t dev_addr, uint32_t clk, uint8_t command, uint8_t value, int32_t* attempts) override
    {
        // The base class writes first, so the simulated chip takes the new direction even when the
        // caller is then told of a failure.
        const int32_t result = I2CAccessQorinLegacy::writeCommandByte(dev_addr, clk, command, value, attempts);
        // The multiplexer control byte has one bit per port, so port 1 is scripted as 0x02, port 2
        // as 0x04 and port 3 as 0x08.
        const auto scripted = answers_.find({clk, bus_.muxControl(clk)});
        // Only a write that succeeded is replaced; a refusal by the bus keeps its own code.
        // Command 3 is the TCA6408 configuration register, which sets the pin directions.
        if (result == 0 && dev_addr == 0x20 && command == 3 && scripted != answers_.end())
            return scripted->second;
        return result;
    }

private:
    FrontEndI2cBus& bus_;
    std::map<std::pair<uint32_t, uint8_t>, int32_t> answers_;
};

class RelayInit73xx : public ::testing::Test {
protected:
    FrontEndI2cBus::ChipGroup& chips(uint32_t word, uint32_t port) { return front.bus.group(word, port); }
    void scriptDirections(std::map<std::pair<uint32_t, uint8_t>, int32_t> answers)
    {
        // The factory keeps its own copy of the answers, and a second call puts new answers in
        // place of the old ones, as the warning test needs.
        front.installBackend(&BackendFactories::i2cAccess, [this, answers](int board) {
            return std::make_shared<ScriptedDirectionAccess>(board, front.bus, answers);
        });
    }
    bool directionsSet(uint32_t word, uint32_t port)
    {
        const auto& group = chips(word, port);
        // A 0 bit makes a pin an output. Untouched chips hold all ones, so this cannot hold before
        // the directions are written.
        return group.tca6408Direction[0] == 0 && group.tca6408Direction[1] == 0 && group.tca6424Direction == 0;
    }
    static std::vector<int> allChannels() { return {0, 1, 2, 3, 4, 5, 6, 7}; }

    qn_testing::FrontEndBoard front;
};

TEST_F(RelayInit73xx, EveryChannelEndsAtRestWithItsPinsOutputs)
{
    // Channel 5's outputs start all high, so the rest values found later must have been written.
    chips(0x80000, 2).tca6424 = 0xFFFFFF;
    chips(0x80000, 2).tca6408[1] = 0xFF;
    EXPECT_EQ(initRelayFrontEnds(kAccelerometerChannelMap, 0, 0, allChannels(), kRest, kPulse), 0);
    for (const uint32_t word : {0x40000u, 0x80000u}) {
        for (uint32_t port = 0; port < 4; ++port) {
            SCOPED_TRACE(testing::Message() << std::hex << word << " port " << port);
            EXPECT_EQ(chips(word, port).tca6424, 0x100080u);
            EXPECT_EQ(chips(word, port).tca6408[1], 0x00);
            EXPECT_TRUE(directionsSet(word, port));
        }
    }
    // Three waits serve all eight channels together; the sequence does not sleep per channel.
    EXPECT_EQ(front.sleeps.sleeps(), (std::vector<uint32_t> {20, 20, 20}));

    // Channel 5 sits on the expansion board's port 2: rest, pulse, rest, never read first.
    std::vector<std::string> channel5;
    // Multiplexer selections and the first TCA6408 are filtered out, leaving just the two chips
    // that carry the relay images.
    for (const auto& transfer : front.bus.transfers())
        if (transfer.word == 0x80000 && transfer.port == 2 && (transfer.address == 0x44 || transfer.address == 0x42))
            channel5.push_back(transfer.text());
    // Commands 84 and 8C are the TCA6424 output and configuration registers with auto-increment;
    // 01 and 03 are the same pair on the TCA6408. Outputs are written before directions, so the
    // pins already hold the rest level when they start to drive.
    EXPECT_EQ(channel5, (std::vector<std::string> {
                            "@80000:2 44 w 84 80 00 10", "@80000:2 42 w 01 00",
                            "@80000:2 42 w 03 00", "@80000:2 44 w 8C 00 00 00", // directions
                            "@80000:2 44 w 84 80 10 12", "@80000:2 42 w 01 30",
                            "@80000:2 44 w 84 80 00 10", "@80000:2 42 w 01 00",
                        }));
}

TEST_F(RelayInit73xx, AFailedSelectionSkipsThatChannelsDirectionsOnly)
{
    // Refusing the multiplexer of one clock word cuts off its four channels at once, while those
    // on 0x40000 stay reachable.
    front.bus.refuse(FrontEndI2cBus::kMux, 0x80000u);
    EXPECT_EQ(initRelayFrontEnds(kAccelerometerChannelMap, 0, 0, allChannels(), kRest, kPulse), ERR_SET_VALUE);
    for (uint32_t port = 0; port < 4; ++port) {
        EXPECT_TRUE(directionsSet(0x40000, port)) << port;
        EXPECT_EQ(chips(0x80000, port).tca6408Direction[0], 0xFF) << port;
        EXPECT_EQ(chips(0x80000, port).tca6424Direction, 0xFFFFFFu) << port;
    }
    // The waits still take place although half of the channels failed.
    EXPECT_EQ(front.sleeps.sleeps().size(), 3u);
}

TEST_F(RelayInit73xx, DirectionWarningsGoOnAndTheLastErrorWins)
{
    // Channel 2 (base port 1) answers a warning, channels 4 and 7 errors, 7 being the later.
    scriptDirections({{{0x40000, 0x02}, -5}, {{0x40000, 0x04}, ERR_INTERNAL_ERROR}, {{0x80000, 0x08}, ERR_SET_VALUE}});
    // Channel 7's error replaces channel 4's, and channel 2's earlier warning does not show in the
    // result.
    EXPECT_EQ(initRelayFrontEnds(kAccelerometerChannelMap, 0, 0, allChannels(), kRest, kPulse), ERR_SET_VALUE);
    EXPECT_TRUE(directionsSet(0x40000, 1)) << "a warning goes on to 0x42 and 0x44";
    EXPECT_EQ(chips(0x40000, 2).tca6408Direction[1], 0xFF) << "an error ends the chain";

    scriptDirections({{{0x40000, 0x02}, -5}});
    // With no error left, the warning itself becomes the result.
    EXPECT_EQ(initRelayFrontEnds(kAccelerometerChannelMap, 0, 0, allChannels(), kRest, kPulse), -5);
}

TEST_F(RelayInit73xx, RelayWritesAreOnlyLogged)
{
    // A marker that differs from the rest image 0x00, so a write to this chip would show.
    chips(0x40000, 3).tca6408[1] = 0xAB;
    front.bus.refuse(0x44, 0x40000u, 3);
    // The TCA6424 is written first, and its failure ends the update before the TCA6408.
    EXPECT_EQ(updateRelaisI2CDevices(kAccelerometerChannelMap, 0, 0, 6, kRest.a, kRest.b), ERR_SET_VALUE);
    EXPECT_EQ(chips(0x40000, 3).tca6408[1], 0xAB) << "the TCA6408 of that channel not written";
    EXPECT_EQ(initRelayFrontEnds(kAccelerometerChannelMap, 0, 0, {6, 7}, kRest, kPulse), ERR_SET_VALUE)
        << "its direction write fails too";
    EXPECT_EQ(chips(0x80000, 3).tca6424, 0x100080u) << "the sequence goes on";
    // Channel 7 has the same port number under the other clock word, so the refusal does not reach
    // it.
    EXPECT_EQ(updateRelaisI2CDevices(kAccelerometerChannelMap, 0, 0, 7, kPulse.a, kPulse.b), 0);
    EXPECT_EQ(chips(0x80000, 3).tca6424, 0x121080u);
    EXPECT_EQ(chips(0x80000, 3).tca6408[1], 0x30);
}

TEST_F(RelayInit73xx, ACompensationErrorSkipsTheCTrimOfThatChannelOnly)
{
    auto properties = std::make_shared<pugi::xml_document>();
    properties->load_string("<Properties><BoardSetup><BaseBoard><Updater>"
                            "<ResCmrUpdateType>ResCmrUpdate_73xx_MULTI</ResCmrUpdateType>"
                            "<CtrimmUpdateType>CtrimmUpdate_73xx_MULTI_Hf_Tune</CtrimmUpdateType>"
                            "</Updater></BaseBoard></BoardSetup></Properties>");
    front.board().setPropertyDoc(properties);
    // The routines capture this object's address, so it is declared before the plugins and
    // destroyed after them.
    front_end_test::NotedTrims routines;
    routines.cmrAnswers = {{1, ERR_SET_VALUE}, {2, -3}};
    const qn_testing::ScopedBoardPlugins plugins({routines.family()});
    EXPECT_EQ(updateChannelCompensations(0, {0, 1, 2}), ERR_SET_VALUE);
    // Channel 1's error in the gain step still lets the divider step run but drops its cap step.
    // Channel 2's -3 is a warning, so its cap step follows, and the warning does not displace the
    // earlier error.
    EXPECT_EQ(routines.calls, (std::vector<std::string> {"gain 0", "divider 0", "cap 0", "gain 1", "divider 1", "gain 2",
                                                         "divider 2", "cap 2"}));
    routines.calls.clear();
    EXPECT_EQ(updateChannelCompensations(0, {}), 0);
    EXPECT_TRUE(routines.calls.empty());
}

} // namespace relay_init_73xx_test
