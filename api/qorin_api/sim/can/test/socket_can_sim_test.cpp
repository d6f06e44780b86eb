#include "qorin_api/sim/can/socket_can_sim.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace socket_can_sim_test {

std::string report(sim::SocketCanSim& can, uint32_t mask)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("CANSim");
    can.exportState(root, mask);
    std::ostringstream text;
    root.print(text, "", pugi::format_raw);
    return text.str();
}

TEST(SocketCanSim, FreshSimulatorReportsNothing)
{
    sim::SocketCanSim can;
    EXPECT_EQ(report(can, 0xFFFFFFFF), "<CANSim/>");
    // The getters create no entry.
    can_clock clock {};
    can_bittiming_const limits {};
    can.getClock("can0", &clock);
    can.getBitTimingConst("can0", &limits);
    EXPECT_EQ(report(can, 0xFFFFFFFF), "<CANSim/>");
}

TEST(SocketCanSim, ListenOnlyAloneGivesTheFullReport)
{
    sim::SocketCanSim can;
    ASSERT_EQ(can.setListenOnly("can2", true), 0);
    const std::string zero = "bitrate=\"0\" samplepoint=\"0\" tq=\"0\" brp=\"0\" prop_seg=\"0\" phase_seg1=\"0\" "
                             "phase_seg2=\"0\"/>";
    EXPECT_EQ(report(can, 0x4), "<CANSim><CANSim Channel=\"2\" SimType=\"SocketCANSim\"><BitTiming " + zero +
                                    "<DataSegmentBitTiming " + zero +
                                    "<ListenOnly>true</ListenOnly><LoopBack>false</LoopBack><OneShotMode>false"
                                    "</OneShotMode><IfState>invalid</IfState></CANSim></CANSim>");
    EXPECT_EQ(report(can, 0x3), "<CANSim/>");
}

TEST(SocketCanSim, InterfaceStateTexts)
{
    sim::SocketCanSim can;
    for (const auto& [state, text] : {std::pair<uint8_t, const char*> {1, "up"}, {2, "down"}, {3, "invalid"},
                                      {0, "invalid"}}) {
        ASSERT_EQ(can.setIfState("can0", state), 0);
        pugi::xml_document document;
        pugi::xml_node root = document.append_child("CANSim");
        can.exportState(root, 1);
        EXPECT_STREQ(root.child("CANSim").child_value("IfState"), text) << int(state);
    }
}

TEST(SocketCanSim, ReportedByChannelNumberName)
{
    sim::SocketCanSim can;
    can.setLoopBack("can10", true);
    can.setOneShotMode("vcan0", true);
    can.setOneShotMode("can0x", true);
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("CANSim");
    can.exportState(root, 0xFFFFFFFF);
    ASSERT_EQ(std::distance(root.children().begin(), root.children().end()), 1);
    EXPECT_STREQ(root.child("CANSim").attribute("Channel").value(), "10");
    EXPECT_STREQ(root.child("CANSim").child_value("LoopBack"), "true");
}

TEST(SocketCanSim, BitTimings)
{
    sim::SocketCanSim can;
    can_bittiming nominal {};
    nominal.bitrate = 500000;
    nominal.sample_point = 875;
    nominal.sjw = 9;
    can_bittiming data {};
    data.brp = 2;
    EXPECT_EQ(can.setBitTimings("can1", nullptr, &data), -1);
    EXPECT_EQ(can.setBitTimings("can1", &nominal, nullptr), -1);
    EXPECT_EQ(report(can, 0x2), "<CANSim/>");
    ASSERT_EQ(can.setBitTimings("can1", &nominal, &data), 0);
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("CANSim");
    can.exportState(root, 0x2);
    const pugi::xml_node timing = root.child("CANSim").child("BitTiming");
    EXPECT_STREQ(timing.attribute("bitrate").value(), "500000");
    EXPECT_STREQ(timing.attribute("samplepoint").value(), "875");
    EXPECT_TRUE(timing.attribute("sjw").empty());
    EXPECT_STREQ(root.child("CANSim").child("DataSegmentBitTiming").attribute("brp").value(), "2");
}

TEST(SocketCanSim, LimitsAndClock)
{
    sim::SocketCanSim can;
    can_clock clock {};
    ASSERT_EQ(can.getClock("anything", &clock), 0);
    EXPECT_EQ(clock.freq, 80000000u);
    EXPECT_EQ(can.getClock(nullptr, &clock), 0);
    EXPECT_EQ(can.getClock("can0", nullptr), -1);

    can_bittiming_const limits {};
    std::strcpy(limits.name, "keep");
    ASSERT_EQ(can.getBitTimingConst("can0", &limits), 0);
    EXPECT_STREQ(limits.name, "keep");
    EXPECT_EQ(limits.tseg1_min, 2u);
    EXPECT_EQ(limits.tseg1_max, 256u);
    EXPECT_EQ(limits.tseg2_max, 128u);
    EXPECT_EQ(limits.sjw_max, 128u);
    EXPECT_EQ(limits.brp_max, 512u);
    EXPECT_EQ(limits.brp_inc, 1u);
    ASSERT_EQ(can.getDataBitTimingConst("can0", &limits), 0);
    EXPECT_EQ(limits.tseg1_min, 1u);
    EXPECT_EQ(limits.tseg1_max, 32u);
    EXPECT_EQ(limits.tseg2_max, 16u);
    EXPECT_EQ(limits.sjw_max, 16u);
    EXPECT_EQ(limits.brp_max, 32u);
    EXPECT_EQ(can.getDataBitTimingConst("can0", nullptr), -1);
}

TEST(SocketCanSim, NullNameChangesNothing)
{
    sim::SocketCanSim can;
    EXPECT_EQ(can.setIfState(nullptr, 1), -1);
    EXPECT_EQ(can.setLoopBack(nullptr, true), -1);
    EXPECT_EQ(report(can, 0xFFFFFFFF), "<CANSim/>");
}

TEST(SocketCanSim, ChannelOperationsAreRefused)
{
    sim::SocketCanSim can;
    EXPECT_FALSE(can.startChannel(0));
    EXPECT_FALSE(can.stopChannel(0));
    EXPECT_FALSE(can.reservedA(0, nullptr));
    EXPECT_FALSE(can.reservedB(0, 0));
    EXPECT_FALSE(can.reservedC(0, nullptr));
}

} // namespace socket_can_sim_test
