/*
 * Tests the classic CAN simulator first on its own, through its XML report and channel state, and
 * then inside a simulated board, which picks the simulator by board type when it is reset. The
 * board tests go through the system's configure, start and stop calls, whose results are
 * ApiSuccess or ApiFailed. The last one follows the CAN replay position, which a successful
 * channel start sets back.
 */
#include "qorin_api/sim/can/qorin_can_sim.h"


#include "qorin_api/low_level_api/can_records.h"
#include "qorin_api/sim/test/sim_test_fixture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace qorin_can_sim_test {

// Also checks that exportState hands back the node it was given, not the element it appended.
std::string report(sim::IfQorinCANSim& can, uint32_t mask)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("CANSim");
    EXPECT_EQ(can.exportState(root, mask), root);
    std::ostringstream text;
    root.print(text, "", pugi::format_raw);
    return text.str();
}

QorinCanChannelSettings settings(uint8_t cnf1, uint8_t cnf2, uint8_t cnf3, uint8_t listenOnly, int32_t counter)
{
    QorinCanChannelSettings s;
    s.cnf1 = cnf1;
    s.cnf2 = cnf2;
    s.cnf3 = cnf3;
    s.listenOnly = listenOnly;
    s.syncCounter = counter;
    return s;
}

TEST(QorinCANSim, FreshChannelReport)
{
    sim::QorinCANSim can;
    EXPECT_EQ(report(can, 1), "<CANSim><CANSim Channel=\"0\" SimType=\"QorinCANSim\"><CNF cnf1=\"00\" cnf2=\"00\" "
                              "cnf3=\"00\"/><Counter>0</Counter><ListenOnly>false</ListenOnly></CANSim></CANSim>");
    // An empty mask adds nothing, so the root element stays empty.
    EXPECT_EQ(report(can, 0), "<CANSim/>");
}

TEST(QorinCANSim, MaskBeyondTheFourChannelsIsIgnored)
{
    sim::QorinCANSim can;
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("CANSim");
    // All 32 bits are set, yet only channels 0 to 3 may appear, in ascending order.
    can.exportState(root, 0xFFFFFFFF);
    std::vector<std::string> channels;
    for (pugi::xml_node child : root.children())
        channels.push_back(child.attribute("Channel").value());
    EXPECT_EQ(channels, (std::vector<std::string> {"0", "1", "2", "3"}));
}

TEST(QorinCANSim, ConfiguredChannelIsReportedInLowerCaseHex)
{
    sim::QorinCANSim can;
    // The listen-only value 5 must be stored as 1. The packed word puts 0x07 in bits 16 to 23,
    // 0x0A in bits 8 to 15 and 0xB5 in the low byte.
    ASSERT_TRUE(can.setChannelConfig(2, settings(0xB5, 0x0A, 0x07, 5, 2)));
    EXPECT_EQ(report(can, 4), "<CANSim><CANSim Channel=\"2\" SimType=\"QorinCANSim\"><CNF cnf1=\"b5\" cnf2=\"0a\" "
                              "cnf3=\"07\"/><Counter>2</Counter><ListenOnly>true</ListenOnly></CANSim></CANSim>");
    EXPECT_EQ(can.channelState(2).packedCnf(), 0x070AB5u);
    EXPECT_EQ(can.channelState(2).listenOnly, 1);
}

TEST(QorinCANSim, RefusedConfigurationKeepsTheEarlierValues)
{
    sim::QorinCANSim can;
    ASSERT_TRUE(can.setChannelConfig(1, settings(1, 2, 3, 0, 1)));
    ASSERT_TRUE(can.startChannel(1));
    // 3 is the first counter above the range and -1 the first below it. The refused calls carry
    // 9s, so a partial write would show in the packed word.
    for (const int32_t counter : {3, -1})
        EXPECT_FALSE(can.setChannelConfig(1, settings(9, 9, 9, 1, counter))) << counter;
    EXPECT_FALSE(can.setChannelConfig(4, settings(9, 9, 9, 1, 0)));
    EXPECT_FALSE(can.setChannelConfig(-1, settings(9, 9, 9, 1, 0)));
    const sim::CANChannelState& state = can.channelState(1);
    EXPECT_EQ(state.packedCnf(), 0x030201u);
    EXPECT_EQ(state.counter, 1);
    EXPECT_TRUE(state.started);
    // A new configuration stops the channel.
    ASSERT_TRUE(can.setChannelConfig(1, settings(1, 2, 3, 0, 0)));
    EXPECT_FALSE(can.channelState(1).started);
}

TEST(QorinCANSim, StartAndStopOnlyTheFourChannels)
{
    sim::QorinCANSim can;
    EXPECT_TRUE(can.startChannel(3));
    EXPECT_TRUE(can.channelState(3).started);
    EXPECT_TRUE(can.stopChannel(3));
    EXPECT_FALSE(can.channelState(3).started);
    EXPECT_FALSE(can.startChannel(4));
    EXPECT_FALSE(can.stopChannel(-1));
    EXPECT_FALSE(can.reservedA(0, nullptr));
    EXPECT_FALSE(can.reservedB(0, 1));
    EXPECT_FALSE(can.reservedC(0, nullptr));
}

// The board simulation chooses its CAN simulator by board type at every reset.
class BoardCANSim : public sim_test::SimSystemTest {};

TEST_F(BoardCANSim, ChosenByBoardType)
{
    // The position in this list is the board index used by the cases below.
    setUpBoards({TAT_CAN, TAT_CAN_FD, TAT_PELTRA, TAT_UNKNOWN});
    const QorinCanChannelSettings s = settings(1, 2, 3, 0, 0);
    struct Case {
        int board;
        uint32_t configure;
        uint32_t start;
        uint32_t stop;
    };
    // The CAN-FD board refuses the configuration but accepts start and stop, the TAT_PELTRA board
    // refuses all three, and the unknown type answers like the classic one.
    for (const Case& c : {Case {0, ApiSuccess, ApiSuccess, ApiSuccess}, Case {1, ApiFailed, ApiSuccess, ApiSuccess},
                          Case {2, ApiFailed, ApiFailed, ApiFailed}, Case {3, ApiSuccess, ApiSuccess, ApiSuccess}}) {
        SCOPED_TRACE(c.board);
        EXPECT_EQ(system->configureCanChannel(c.board, 0, s), c.configure);
        EXPECT_EQ(system->startCanChannel(c.board, 0), c.start);
        EXPECT_EQ(system->stopCanChannel(c.board, 0), c.stop);
    }
    EXPECT_NE(dynamic_cast<sim::QorinCANSim*>(system->getCANSim(0).get()), nullptr);
    // Four boards exist, so 4 and -1 lie just outside the valid indexes.
    EXPECT_EQ(system->getCANSim(4), nullptr);
    EXPECT_EQ(system->getCANSim(-1), nullptr);
    EXPECT_EQ(system->configureCanChannel(7, 0, s), ApiFailed);
}

TEST_F(BoardCANSim, EveryResetReplacesTheSimulator)
{
    setUpBoards({TAT_CAN});
    // Holding this pointer keeps the old simulator alive, so the new one can't be created at the
    // same address and compare equal.
    const auto first = system->getCANSim(0);
    ASSERT_EQ(system->configureCanChannel(0, 1, settings(0xB5, 0, 0, 0, 0)), ApiSuccess);
    system->resetBoard(0);
    const auto second = system->getCANSim(0);
    EXPECT_NE(first, second);
    // The new simulator starts from defaults: cnf1 is 0, no longer the 0xB5 configured before the
    // reset.
    EXPECT_EQ(dynamic_cast<sim::QorinCANSim&>(*second).channelState(1).cnf1, 0);
}

TEST_F(BoardCANSim, NoSimulatorBeforeTheFirstReset)
{
    boards[0].type = TAT_CAN;
    // The boards are set up but not reset, so there is no simulator and channel calls fail.
    ASSERT_TRUE(system->setupBoards(1));
    EXPECT_EQ(system->getCANSim(0), nullptr);
    EXPECT_EQ(system->startCanChannel(0, 0), ApiFailed);
    EXPECT_EQ(system->configureCanChannel(0, 0, settings(0, 0, 0, 0, 0)), ApiFailed);
}

TEST_F(BoardCANSim, StartRestartsTheReplay)
{
    setUpBoards({TAT_CAN});
    system->getAcqSystem().start(0);
    // The acquisition clock now reads 7 s, which tells a replay offset taken from the clock apart
    // from one set to 0.
    nowUs += 7'000'000;
    SimulationInfo& info = boards[0].simulationInfo;
    info.CANReplayIndex = 12;
    info.CANReplayTimeOffset = 3.0;
    // Before acqRunning is set, a start puts both the index and the offset back to 0, whatever the
    // clock says.
    ASSERT_EQ(system->startCanChannel(0, 1), ApiSuccess);
    EXPECT_EQ(info.CANReplayIndex, 0);
    EXPECT_EQ(info.CANReplayTimeOffset, 0.0);
    EXPECT_EQ(system->getBoardSim(0).getCanReplayTime(), 0.0);

    // With the acquisition marked as running, the offset becomes the present clock reading, 7.0,
    // so that the replay counts from this moment.
    boards[0].acqRunning = true;
    info.CANReplayIndex = 5;
    ASSERT_EQ(system->startCanChannel(0, 1), ApiSuccess);
    EXPECT_EQ(info.CANReplayIndex, 0);
    EXPECT_EQ(info.CANReplayTimeOffset, 7.0);
    EXPECT_EQ(system->getBoardSim(0).getCanReplayTime(), 7.0);

    // A refused start leaves the replay alone.
    info.CANReplayIndex = 5;
    // Channel 9 does not exist, so the index must still be 5 afterwards.
    EXPECT_EQ(system->startCanChannel(0, 9), ApiFailed);
    EXPECT_EQ(info.CANReplayIndex, 5);
}

} // namespace qorin_can_sim_test
