#include "qorin_api/sim/dio_bus/dio_bus_con4_register_sim.h"

#include "qorin_api/sim/qorin_bar_sim.h"
#include "qorin_api/sim/test/sim_test_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace dio_bus_con4_register_sim_test {

uint32_t busValue(sim::QorinBarSim& bars)
{
    uint32_t value = 0;
    bars.readRegister(1, sim::DioBusCon4RegisterSim::busRegister, value, false);
    return value;
}

TEST(DioBusCon4RegisterSim, WriteReadsBackWithBitZeroInverted)
{
    sim::QorinBarSim bars;
    bars.init(0);
    sim::DioBusCon4RegisterSim dio;
    dio.attach(bars);
    for (const auto& [written, readBack] : {std::pair<uint32_t, uint32_t> {0x1, 0x0}, {0xFFFFFFFE, 0xFFFFFFFF},
                                            {0x5, 0x4}, {0x4, 0x5}}) {
        bars.writeRegister(1, 0x40B0, written, true);
        EXPECT_EQ(busValue(bars), readBack) << std::hex << written;
    }
    // A write without notification is plain.
    bars.writeRegister(1, 0x40B0, 0x1, false);
    EXPECT_EQ(busValue(bars), 0x1u);
}

TEST(DioBusCon4RegisterSim, LaterObserversGetTheWrittenValue)
{
    sim::QorinBarSim bars;
    bars.init(0);
    sim::DioBusCon4RegisterSim dio;
    dio.attach(bars);
    std::vector<std::pair<uint32_t, uint32_t>> seen;
    int owner = 0;
    bars.addObserver(1, 0x40B0, &owner, [&](sim::QorinBarSim& b, uint32_t, uint32_t, uint32_t value) {
        seen.emplace_back(value, busValue(b));
    });
    bars.writeRegister(1, 0x40B0, 0x3, true);
    EXPECT_EQ(seen, (std::vector<std::pair<uint32_t, uint32_t>> {{0x3, 0x2}}));
}

TEST(DioBusCon4RegisterSim, BanksWithoutTheRegisterAreLeftAlone)
{
    sim::QorinBarSim bars; // not initialised: no slots
    sim::DioBusCon4RegisterSim dio;
    dio.attach(bars);
    EXPECT_FALSE(bars.writeRegister(1, 0x40B0, 1, true));
}

} // namespace dio_bus_con4_register_sim_test

namespace dio_bus_con4_register_sim_test {

class DioBusOnBoard : public sim_test::SimSystemTest {};

TEST_F(DioBusOnBoard, EveryBoardHasTheHandshake)
{
    setUpBoards({TAT_UNKNOWN, TAT_CAN_FD});
    for (int board : {0, 1}) {
        ASSERT_EQ(system->registerWrite(board, 1, 0x40B0, 0x1), ApiSuccess);
        EXPECT_EQ(read(board, 1, 0x40B0), 0x0u);
        ASSERT_EQ(system->registerWrite(board, 1, 0x40B0, 0xFFFFFFFE), ApiSuccess);
        EXPECT_EQ(read(board, 1, 0x40B0), 0xFFFFFFFFu);
    }
}

} // namespace dio_bus_con4_register_sim_test
