#include "qorin_api/top_level_api/can/mcp2515_timing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mcp2515_timing_test {

// The rate a configuration really gives: bit = SYNC + (PRSEG + 1) + (PHSEG1 + 1) + (PHSEG2 + 1)
// quanta, quantum = 2 (BRP + 1) / 16 MHz.
double rateOfConfig(const can::Mcp2515Config& c)
{
    const int brp = c.cnf1 & 0x3F;
    const int propagation = c.cnf2 & 0x07;
    const int phase1 = (c.cnf2 >> 3) & 0x07;
    const int phase2 = c.cnf3 & 0x07;
    const int quanta = 1 + (propagation + 1) + (phase1 + 1) + (phase2 + 1);
    return 16e6 / (2.0 * (brp + 1) * quanta);
}

TEST(Mcp2515Timing, BestTimingAndConfigurationBytes)
{
    const struct {
        uint32_t wanted;
        uint32_t k;
        uint32_t n;
        double rate;
        uint8_t cnf1;
        uint8_t cnf2;
        uint8_t cnf3;
    } rows[] = {
        {1000000, 0, 7, 1000000.0, 0x00, 0x90, 0x02}, // the tie at n = 8 takes the rate above
        {500000, 0, 16, 500000.0, 0x00, 0xA4, 0x04},  // k 1, n 8 is as good and loses
        {125000, 3, 16, 125000.0, 0x03, 0xA4, 0x04},
        {100000, 3, 20, 100000.0, 0x03, 0xAE, 0x05},
        {83333, 3, 24, 83333.333, 0x03, 0xBE, 0x07},
        {5000, 63, 25, 5000.0, 0x3F, 0xBF, 0x07}, // the lowest reachable rate
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.wanted);
        const auto timing = can::determineBestAchievableBaudRateTimings(row.wanted);
        ASSERT_TRUE(timing.has_value());
        EXPECT_EQ(timing->prescalerIndex, row.k);
        EXPECT_EQ(timing->quantaPerBit, row.n);
        EXPECT_NEAR(timing->rate, row.rate, 0.001);
        const can::Mcp2515Config config = can::mcp2515Config(*timing);
        EXPECT_EQ(config.cnf1, row.cnf1);
        EXPECT_EQ(config.cnf2, row.cnf2);
        EXPECT_EQ(config.cnf3, row.cnf3);
        // The bytes give back the rate the search found.
        EXPECT_NEAR(rateOfConfig(config), timing->rate, 0.001);
    }
    EXPECT_NEAR(can::determineBestAchievableBaudRateTimings(83333)->error, 0.333, 0.001);
}

TEST(Mcp2515Timing, BelowTheLowestRateNothingIsFound)
{
    EXPECT_FALSE(can::determineBestAchievableBaudRateTimings(4999).has_value());
    EXPECT_FALSE(can::determineBestAchievableBaudRateTimings(0).has_value());
}

} // namespace mcp2515_timing_test
