// The link control of the SocketCAN interfaces in each backend mode: the kernel side (recorded),
// the board simulator's SocketCanSim, and refusal on the PCI board driver.
#include "qorin_api/top_level_api/can/socket_can_link.h"

#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/sim/can/socket_can_sim.h"
#include "qorin_api/sim/test/sim_test_fixture.h"
#include "qorin_api/testing/fake_socket_can_os.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace socket_can_link_test {

namespace link = can_socket_utils_proxy;

// The backend mode outlives a test, so the fixture reads it before the test body changes it and
// puts it back afterwards. Its destructor body runs before the base fixture's, so the mode is
// restored before the base is torn down.
class SocketCanLinkTest : public sim_test::SimSystemTest {
protected:
    SocketCanLinkTest() : previousMode_(DevGetBackendMode()) {}
    ~SocketCanLinkTest() override { DevSetBackendMode(previousMode_); }

    // Every operation once on "can0"; the results in order.
    static std::vector<int> everyOperation(const link::SocketUtilProxy& proxy)
    {
        link::SocketCanBitTimingConst limits {};
        uint32_t clock = 0;
        // The elements of a braced list are evaluated from left to right, so the calls reach the
        // backend in the order written. There are eight, which is the count the refusal checks
        // compare with.
        return {link::setLinkState(proxy, "can0", link::kLinkUp),
                link::setBitTimings(proxy, "can0", {}, {}),
                link::setLoopback(proxy, "can0", true),
                link::setListenOnly(proxy, "can0", true),
                link::setOneShot(proxy, "can0", true),
                link::getBitTimingConst(proxy, "can0", &limits),
                link::getDataBitTimingConst(proxy, "can0", &limits),
                link::getClock(proxy, "can0", &clock)};
    }

private:
    int previousMode_;
};

// The recorder is in place although nothing should reach it: its empty call list shows that the
// refusal comes before the kernel is asked.
TEST_F(SocketCanLinkTest, OnThePciBoardDriverEveryOperationIsRefused)
{
    DevSetBackendMode(DEV_BACKEND_PCI);
    qn_testing::FakeCanNetlink kernel;
    EXPECT_EQ(everyOperation(link::SocketUtilProxy::forBoard(0)), std::vector<int>(8, -1));
    EXPECT_TRUE(kernel.calls().empty());
    EXPECT_EQ(link::interfaceName(2), "");
    EXPECT_FALSE(link::isSimulated());
}

TEST_F(SocketCanLinkTest, TheSecondFamilyAsksTheKernel)
{
    DevSetBackendMode(DEV_BACKEND_TIRVO);
    qn_testing::FakeCanNetlink kernel;
    // The two limits differ, so a nominal query answered with the data limits, or the reverse,
    // would be noticed.
    kernel.limits.tseg1_max = 77;
    kernel.dataLimits.tseg1_max = 33;
    kernel.clockHz = 40000000;
    const link::SocketUtilProxy proxy = link::SocketUtilProxy::forBoard(0);
    // Outside the simulator the proxy holds the number that stands for no simulated board, even
    // when asked for board 0.
    EXPECT_EQ(proxy.simulatedBoard(), sim::QorinSystemSim::extraBoardNumber) << "the boards are real";
    EXPECT_FALSE(link::isSimulated());
    EXPECT_EQ(link::interfaceName(3), "can3");

    EXPECT_EQ(link::setLinkState(proxy, "can1", link::kLinkUp), 0);
    EXPECT_EQ(link::setLinkState(proxy, "can1", link::kLinkDown), 0);
    // A state other than up and down is refused before the kernel side: the call list below has no
    // entry for it between "stop can1" and "mode can1 1/1".
    EXPECT_EQ(link::setLinkState(proxy, "can1", 3), -1);
    EXPECT_EQ(link::setLoopback(proxy, "can1", true), 0);
    EXPECT_EQ(link::setLoopback(proxy, "can1", false), 0);
    EXPECT_EQ(link::setListenOnly(proxy, "can1", true), 0);
    EXPECT_EQ(link::setOneShot(proxy, "can1", true), 0);
    // The third field is tq, the fifth phase_seg1 and the last brp. The nominal and data sets
    // differ in each of them, so a swapped pair would show in the checks.
    const link::SocketCanBitTiming nominal {0, 0, 100, 6, 7, 6, 1, 8};
    const link::SocketCanBitTiming data {0, 0, 38, 2, 3, 2, 1, 3};
    EXPECT_EQ(link::setBitTimings(proxy, "can1", nominal, data), 0);
    link::SocketCanBitTimingConst limits {};
    EXPECT_EQ(link::getBitTimingConst(proxy, "can1", &limits), 0);
    EXPECT_EQ(limits.tseg1_max, 77U);
    EXPECT_EQ(link::getDataBitTimingConst(proxy, "can1", &limits), 0);
    EXPECT_EQ(limits.tseg1_max, 33U);
    uint32_t clock = 0;
    EXPECT_EQ(link::getClock(proxy, "can1", &clock), 0);
    EXPECT_EQ(clock, 40000000U);
    // A mode entry reads mask/value. Turning loopback off is therefore "1/0": the mask still names
    // the bit and the value clears it. Listen-only is bit 2 and one-shot bit 8.
    EXPECT_EQ(kernel.calls(), (std::vector<std::string> {"start can1", "stop can1", "mode can1 1/1", "mode can1 1/0",
                                                         "mode can1 2/2", "mode can1 8/8", "timings can1",
                                                         "limits can1", "data limits can1", "clock can1"}));
    EXPECT_EQ(kernel.timings.first.tq, 100U);
    EXPECT_EQ(kernel.timings.second.brp, 3U);

    // From here on the recorder answers -1 to each request, and the proxy has to hand that on
    // unchanged.
    kernel.answer = -1;
    EXPECT_EQ(everyOperation(proxy), std::vector<int>(8, -1)) << "the kernel's refusal comes back";
}

TEST_F(SocketCanLinkTest, SimulatedBoardsKeepTheirStateInTheSimulator)
{
    // Board 0 is the one with the SocketCAN model, as the cast below requires. Board 1 is there to
    // be refused at the end.
    setUpBoards({TAT_PELTRA, TAT_CAN_FD});
    DevSetBackendMode(DEV_BACKEND_SIMULATOR);
    EXPECT_TRUE(link::isSimulated());
    const link::SocketUtilProxy proxy = link::SocketUtilProxy::forBoard(0);
    EXPECT_EQ(proxy.simulatedBoard(), 0);
    EXPECT_EQ(link::interfaceName(0), "can0");

    // The values fit the 80 MHz clock read below: a brp of 8 gives a tq of 100 ns, and a brp of 3
    // gives 37.5 ns, rounded to 38.
    const link::SocketCanBitTiming nominal {0, 0, 100, 6, 7, 6, 1, 8};
    const link::SocketCanBitTiming data {0, 0, 38, 2, 3, 2, 1, 3};
    EXPECT_EQ(link::setLinkState(proxy, "can0", link::kLinkDown), 0);
    EXPECT_EQ(link::setBitTimings(proxy, "can0", nominal, data), 0);
    EXPECT_EQ(link::setLoopback(proxy, "can0", true), 0);
    EXPECT_EQ(link::setListenOnly(proxy, "can0", false), 0);
    EXPECT_EQ(link::setOneShot(proxy, "can0", true), 0);
    // The reference cast throws when the board has another CAN model, so the test fails here and
    // does not go on with a wrong object.
    auto& can = dynamic_cast<sim::SocketCanSim&>(*system->getCANSim(0));
    pugi::xml_document report;
    can.exportState(report.append_child("CANSim"), 1);
    // The export adds a CANSim element of its own below the node it is given, hence the name twice
    // in the path.
    const pugi::xml_node state = report.first_element_by_path("CANSim/CANSim");
    EXPECT_STREQ(state.child_value("IfState"), "down");
    EXPECT_STREQ(state.child_value("LoopBack"), "true");
    EXPECT_STREQ(state.child_value("ListenOnly"), "false");
    EXPECT_STREQ(state.child_value("OneShotMode"), "true");
    EXPECT_EQ(state.child("BitTiming").attribute("tq").as_uint(), 100U);
    EXPECT_EQ(state.child("DataSegmentBitTiming").attribute("phase_seg1").as_uint(), 3U);

    link::SocketCanBitTimingConst limits {};
    // The name is set beforehand to show that the simulator fills in the limits and leaves the
    // caller's name alone.
    std::strcpy(limits.name, "mine");
    EXPECT_EQ(link::getBitTimingConst(proxy, "can0", &limits), 0);
    EXPECT_EQ(limits.tseg1_max, 256U);
    EXPECT_STREQ(limits.name, "mine");
    // The same struct is used again, so brp_max has to come from this second call's data limits.
    EXPECT_EQ(link::getDataBitTimingConst(proxy, "can0", &limits), 0);
    EXPECT_EQ(limits.brp_max, 32U);
    uint32_t clock = 0;
    EXPECT_EQ(link::getClock(proxy, "can0", &clock), 0);
    EXPECT_EQ(clock, 80000000U);

    EXPECT_EQ(everyOperation(link::SocketUtilProxy::forBoard(1)), std::vector<int>(8, -1))
        << "a board without the SocketCAN model";
}

// A plain TEST without the fixture, so no simulator has been set up when the proxy is asked for.
TEST(SocketCanLink, NeedsTheSimulator)
{
    EXPECT_THROW(can_socket_utils_proxy::SocketUtilProxy::forBoard(0), std::runtime_error);
}

} // namespace socket_can_link_test
