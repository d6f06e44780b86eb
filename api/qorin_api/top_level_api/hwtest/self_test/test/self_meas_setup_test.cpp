/*
 * Checks the arithmetic that prepares a measurement: the time span and block layout of the
 * acquisition buffer, the scans to skip and to average, the strict reading of numbers and the
 * target text of a setting. These are free functions without shared state, so each case stands for
 * itself. Times carry a unit, and several cases pass seconds to show that they are converted
 * first.
 */
#include "qorin_api/top_level_api/hwtest/self_test/self_meas_setup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace self_meas_setup_test {

using namespace self_meas;

Scalar ms(float value)
{
    return {value, kMilliseconds};
}

// Three times 2000 ms is 6000 ms. Three times 1000 ms would be 3000 ms and is raised to the
// minimum of 5000 ms.
TEST(SelfMeasSetup, BufferSpanIsThreeTimesTheLongestAtLeastFiveSeconds)
{
    EXPECT_EQ(acqBufferSpan(ms(2000.0F)).value, 6000.0F);
    EXPECT_EQ(acqBufferSpan(ms(1000.0F)).value, 5000.0F);
    EXPECT_EQ(acqBufferSpan({2.0F, kSeconds}).value, 6000.0F) << "in milliseconds";
    EXPECT_EQ(acqBufferSpan(ms(1000.0F)).unit, kMilliseconds);
}

TEST(SelfMeasSetup, BlockGeometry)
{
    // A block covers the shortest time, 0.1 s * 100000 = 10000 scans, and the count fills the
    // buffer span, 5 s * 100000 / 10000 = 50. The second case starts with 300000 scans and 3
    // blocks, exceeds the byte limit and ends at 150000 and 6.
    const struct {
        float shortest, longest, rate;
        uint32_t scan;
        bool ok;
        int32_t size, count;
    } cases[] = {
        {100.0F, 500.0F, 100000.0F, 64, true, 10000, 50},   // one block: the shortest time
        {5000.0F, 5000.0F, 60000.0F, 64, true, 150000, 6},   // 19,200,000 bytes: halved, count doubled
        {10.0F, 20.0F, 100000.0F, 64, true, 1000, 500},
        {0.0F, 500.0F, 100000.0F, 64, false, 0, 0},          // a pre-time of 0
        {100.0F, 500.0F, 0.0F, 64, false, 0, 0},             // no rate
        {1.0F, 1.0F, 1000.0F, 0x1000000, false, 0, 0},       // one scan beyond the block limit
        {1.0F, 1.0F, 1000.0F, 0xFFFFFF, true, 1, 5000},      // one scan exactly at it
        {2147483648.0F, 2147483648.0F, 1e6F, 4, false, 0, 0}, // beyond int32
    };
    for (const auto& c : cases) {
        // The preset of -1 shows that a refused computation leaves the caller's geometry alone.
        AcqBlockGeometry geometry {-1, -1};
        EXPECT_EQ(computeAcqBlockGeometry(ms(c.shortest), ms(c.longest), c.rate, c.scan, geometry), c.ok)
            << c.shortest << " ms at " << c.rate;
        if (c.ok) {
            EXPECT_EQ(geometry.blockSize, c.size) << c.shortest;
            EXPECT_EQ(geometry.blockCount, c.count) << c.shortest;
        } else {
            EXPECT_EQ(geometry.blockSize, -1) << "unchanged";
        }
    }
    // Times in seconds are taken in milliseconds.
    AcqBlockGeometry geometry;
    ASSERT_TRUE(computeAcqBlockGeometry({0.1F, kSeconds}, {0.5F, kSeconds}, 100000.0F, 64, geometry));
    EXPECT_EQ(geometry.blockSize, 10000);
    EXPECT_EQ(geometry.blockCount, 50);
}

TEST(SelfMeasSetup, AveragingWindows)
{
    // 100 ms are 10000 scans, as many as the second argument, so 31000 is 1000 plus three times
    // 10000. The 3000 below comes about in the same way from 0 and 1000.
    EXPECT_EQ(preRunScans(1000, 10000, ms(100.0F), 100000.0F), 31000);
    EXPECT_EQ(measScans(ms(500.0F), 100000.0F), 50000);
    EXPECT_EQ(preRunScans(0, 1000, {0.01F, kSeconds}, 100000.0F), 3000);
    EXPECT_EQ(measScans(ms(1e12F), 100000.0F), INT32_MAX) << "clamped, never past int32";
}

TEST(SelfMeasSetup, WholeNumbers)
{
    // The text has to be a decimal number from its first to its last character. Blanks at either
    // end, a unit, hexadecimal, "inf" and values beyond the float range are refused.
    const struct {
        const char* text;
        bool ok;
        float value;
    } cases[] = {
        {"100000", true, 100000.0F}, {"100000.0", true, 100000.0F}, {"-1.5e3", true, -1500.0F},
        {"25.0", true, 25.0F},       {"100000 Hz", false, 0.0F},    {" 100000", false, 0.0F},
        {"25.0 ", false, 0.0F},      {"", false, 0.0F},             {"0x10", false, 0.0F},
        {"inf", false, 0.0F},        {"1e99", false, 0.0F},         {"False", false, 0.0F},
    };
    for (const auto& c : cases) {
        // A start value that no case expects, so an output written despite a refusal would show.
        float value = -7.0F;
        EXPECT_EQ(parseWholeFloat(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : -7.0F) << c.text;
    }
}

TEST(SelfMeasSetup, SettingTargets)
{
    // For an AI setting the path is appended to the channel, while for AcqProp the path is the
    // target itself. An unknown kind gives an empty text and sets neither flag.
    const struct {
        int32_t kind;
        const char* path;
        const char* target;
        bool ai, aref;
    } cases[] = {
        {AI, "", "BoardID2/AI5", true, false},
        {AIAll, "", "BoardID2/AIAll", true, false},
        {ARef, "", "BoardID2/ARef0", false, true},
        {AcqProp, "AcqProp", "BoardID2/AcqProp", false, false},
        {AI, "Sub", "BoardID2/AI5/Sub", true, false},
        {0, "", "", false, false},
    };
    for (const auto& c : cases) {
        hwupdateneeded_tag flags;
        EXPECT_EQ(settingTarget(2, 5, {c.kind, c.path, "Short", "InputType"}, flags), c.target) << c.kind;
        EXPECT_EQ(flags.updateAI, c.ai) << c.kind;
        EXPECT_EQ(flags.updateARef, c.aref) << c.kind;
    }
    // The board number goes into the text without a range check.
    EXPECT_EQ(boardTarget(-1, "/AcqProp"), "BoardId-1/AcqProp");
}

} // namespace self_meas_setup_test
