// A client's road to the CAN interfaces of the catalogue's compact-system board, simulated
// alone: a channel update through the exported interface reaches the simulator's SocketCAN
// model, through the board's own termination.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/sim/can/socket_can_sim.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace peltra_can_public_path_test {

// Drives one CAN FD channel from text settings to the simulated interface and compares three
// things: the timing the API stores, the state the simulator exports and the literal values
// expected. Settings go in one at a time and are checked at the interface only after the update
// command. storedTiming and interfaceState return nodes that point into a document owned by the
// caller, so that document has to outlive them. The board list must be configured before the
// driver starts, and the board opened before its channel is set.
constexpr int kCmdOpenBoards = 1;
constexpr int kCmdUpdateParamCanFd = 0x23;

// The exported setter takes writable character pointers, so the literals are copied into local
// strings first. The result code goes back to the caller, which checks it.
int set(const char* target, const char* item, const char* value)
{
    std::string t = target;
    std::string name = item;
    std::string text = value;
    return KaLoSetParamStruct_str(t.data(), name.data(), text.data());
}

std::string get(const char* target, const char* item)
{
    // The buffer starts zero-filled, so a call that fails without writing gives an empty string
    // after the recorded failure.
    std::vector<char> buffer(1024);
    EXPECT_EQ(KaLoGetParamStruct_str(target, item, buffer.data(), static_cast<uint32_t>(buffer.size())), ERR_NONE)
        << item;
    return buffer.data();
}

// A channel's stored timing, as its text gives it (without the prescaler).
pugi::xml_node storedTiming(pugi::xml_document& document, const char* item)
{
    // A text without the element gives an empty node, which the test asserts against before using
    // it.
    document.load_string(get("BoardId0/CANFD0", item).c_str());
    return document.select_node("//CANBitTimingParameters").node();
}

// What the simulator's SocketCAN model holds for one interface.
pugi::xml_node interfaceState(pugi::xml_document& report, uint32_t channel)
{
    const auto can = std::dynamic_pointer_cast<sim::SocketCanSim>(sim::QorinSystemSim::instance()->getCANSim(0));
    EXPECT_NE(can, nullptr);
    // The channel is passed as a bit mask, so channel 0 becomes 1. If the cast failed, the report
    // stays empty and the lookup below returns an empty node.
    if (can != nullptr)
        can->exportState(report.append_child("CANSim"), 1U << channel);
    return report.first_element_by_path("CANSim/CANSim");
}

// The kernel's timing of a phase: the stored segments, and a quantum of prescaler / 80 MHz that
// gives the phase's rate.
void expectTimingOfTheKernel(pugi::xml_node kernel, pugi::xml_node stored, unsigned rate)
{
    const unsigned prescaler = kernel.attribute("brp").as_uint();
    const unsigned tseg1 = stored.attribute("TSeg1").as_uint();
    const unsigned tseg2 = stored.attribute("TSeg2").as_uint();
    // Guards the division below; a failure leaves only this helper, and the test goes on.
    ASSERT_NE(prescaler, 0U);
    // One 80 MHz clock period is 12.5 ns, so prescaler 8 gives 100 ns; an odd prescaler gives a
    // half, which lround takes away from zero.
    EXPECT_EQ(kernel.attribute("tq").as_uint(), static_cast<unsigned>(std::lround(prescaler * 12.5)));
    // The added 1 is the synchronisation quantum: 80000000 / (8 * (1 + 13 + 6)) = 500000.
    EXPECT_EQ(80000000U / (prescaler * (1 + tseg1 + tseg2)), rate);
    EXPECT_EQ(kernel.attribute("bitrate").as_uint(), 0U);
    // An odd TSeg1 leaves its extra quantum in phase_seg1, so 13 splits into 6 and 7 and the sum
    // is kept.
    EXPECT_EQ(kernel.attribute("prop_seg").as_uint(), tseg1 / 2);
    EXPECT_EQ(kernel.attribute("phase_seg1").as_uint(), tseg1 - tseg1 / 2);
    EXPECT_EQ(kernel.attribute("phase_seg2").as_uint(), tseg2);
}

TEST(PeltraCanPublicPath, AnUpdateOfAStoppedChannelConfiguresItsInterface)
{
    driver_test::DriverEnvironment env;
    QorinConfig::instance().setValue(
        "simulation/simulatedboards",
        "<SimulatedBoards><ID0><EncNumber>0</EncNumber><SlotNumber>2</SlotNumber><KEY BaseModel='40000000' "
        "BaseVersion='10000' ConModel='FFFFFFFF' ConVersion='00000' FeatureSet='00000000'/></ID0></SimulatedBoards>");
    int boards = 0;
    ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
    ASSERT_EQ(boards, -1) << "the one simulated board";
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdOpenBoards, 0), ERR_NONE);

    EXPECT_EQ(set("BoardId0/CANFD0", "used", "True"), ERR_NONE);
    EXPECT_EQ(set("BoardId0/CANFD0", "baudrate", "500000"), ERR_NONE);
    EXPECT_EQ(set("BoardId0/CANFD0", "baudratehigh", "2000000"), ERR_NONE);
    // The values agree with each other: 1 + 13 + 6 = 20 quanta, sampled after 14 of them, which is
    // 70 %.
    EXPECT_EQ(set("BoardId0/CANFD0", "BitTiming",
                  "<CANBitTimingParameters SamplePoint=\"70.00\" BTL=\"20\" TSeg1=\"13\" TSeg2=\"6\" Prescaler=\"8\"/>"),
              ERR_NONE);
    EXPECT_EQ(set("BoardId0/CANFD0", "loopback", "True"), ERR_NONE);
    EXPECT_EQ(set("BoardId0/CANFD0", "listenonly", "False"), ERR_NONE);
    EXPECT_EQ(set("BoardId0/CANFD0", "writeframeretransmit", "False"), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdUpdateParamCanFd, 0), ERR_NONE);

    pugi::xml_document nominalList;
    pugi::xml_document dataList;
    const pugi::xml_node nominal = storedTiming(nominalList, "BitTiming");
    // Only the rate was set for the data phase, so its segments are taken as stored; at 2000000
    // the prescaler times the quanta must come to 40.
    const pugi::xml_node data = storedTiming(dataList, "BitTimingHigh");
    ASSERT_TRUE(nominal);
    ASSERT_TRUE(data);
    pugi::xml_document report;
    const pugi::xml_node state = interfaceState(report, 0);
    ASSERT_TRUE(state);
    EXPECT_EQ(state.child("BitTiming").attribute("tq").as_uint(), 100U) << "prescaler 8";
    expectTimingOfTheKernel(state.child("BitTiming"), nominal, 500000);
    expectTimingOfTheKernel(state.child("DataSegmentBitTiming"), data, 2000000);
    EXPECT_STREQ(state.child_value("LoopBack"), "true");
    EXPECT_STREQ(state.child_value("ListenOnly"), "false");
    EXPECT_STREQ(state.child_value("OneShotMode"), "true") << "no retransmission";
    EXPECT_STREQ(state.child_value("IfState"), "down") << "a stopped channel stays down";

    ASSERT_EQ(KaLoOpenCAN(0), ERR_NONE);
    ASSERT_EQ(KaLoStartCAN(0, 0), ERR_NONE);
    // A fresh document is needed: the path lookup returns the first match, which in the earlier
    // report would be the state before the start.
    pugi::xml_document started;
    EXPECT_STREQ(interfaceState(started, 0).child_value("IfState"), "down") << "the simulated start leaves the link";
    EXPECT_EQ(KaLoStopCAN(0, 0), ERR_NONE);
    EXPECT_EQ(KaLoCloseCAN(0), ERR_NONE);
    EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE);
}

} // namespace peltra_can_public_path_test
