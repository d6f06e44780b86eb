/*
 * Checks the TMP112 reader and its configuration on the scripted bus, and the LM73 reader on a
 * scripted access object. The two chips scale differently: the bytes E7 00 mean -25 degrees for
 * the first and -50 for the second. Exact comparison of doubles works because both steps are
 * powers of two.
 */
#include "qorin_api/top_level_api/i2c/temperature_chips.h"

#include "chip_bus_fixture.h"

#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

namespace temperature_chips_test {

class TemperatureChips : public ::testing::Test, public chip_test::ChipBusBoard {};

TEST_F(TemperatureChips, Tmp112ReadingsAsTheDatasheetGivesThem)
{
    // The upper 12 bits are a signed count of 1/16 degree: 0x1900 gives 400 / 16 = 25. The low
    // four bits are dropped, so 0x000F reads as 0.
    const std::pair<std::vector<uint8_t>, double> cases[] = {
        {{0x19, 0x00}, 25.0}, {{0xFF, 0xF0}, -0.0625}, {{0xE7, 0x00}, -25.0},
        {{0x80, 0x00}, -128.0}, {{0x7F, 0xF0}, 127.9375}, {{0x00, 0x0F}, 0.0},
    };
    for (const auto& [bytes, degrees] : cases) {
        bus.clearTrace();
        bus.answerReads(bytes);
        double value = -1000.0;
        EXPECT_EQ(LM73::GetTemperature(0, 0x90, 0x20000, &value), 0);
        EXPECT_EQ(value, degrees);
    }
    // The trace is cleared for each case, so these are the last case's two frames.
    ASSERT_EQ(bus.frames().size(), 2u) << "the pointer write ends with its stop";
    EXPECT_EQ(bus.frames()[0].bytes, (std::vector<uint8_t> {0x90, 0x00}));

    bus.failAll();
    double value = -1000.0;
    EXPECT_EQ(LM73::GetTemperature(0, 0x90, 0x20000, &value), ERR_SET_VALUE);
    EXPECT_EQ(value, 0.0);
}

TEST_F(TemperatureChips, Tmp112ConfigurationWithoutAWordKeepsTheChannel)
{
    EXPECT_EQ(InitTMP112(0, 0x90, 0, 0x60A0), 0);
    EXPECT_EQ(bus.trace(), "S90 01 60 A0P");
}

TEST_F(TemperatureChips, Lm73ThroughTheAccessObjectAtOneTwentyEighthDegree)
{
    auto access = std::make_shared<chip_test::ScriptedI2CAccess>();
    installI2CAccess(access);
    // The whole signed word counts 1/128 degree: 0x0C80 is 3200 / 128 = 25.
    const std::pair<uint32_t, double> cases[] = {
        {0x0C80, 25.0}, {0xFF80, -1.0}, {0xE700, -50.0}, {0x7FFF, 255.9921875}, {0x8000, -256.0},
    };
    for (const auto& [word, degrees] : cases) {
        access->reads = {word};
        double value = -1000.0;
        EXPECT_EQ(GetTemperature(0, 0x92, 0x04000000, &value), 0);
        EXPECT_EQ(value, degrees) << word;
    }
    EXPECT_EQ(access->calls.back(), "rw 49 00 @4000000");

    double value = -1000.0;
    access->results = {ERR_SET_VALUE};
    EXPECT_EQ(GetTemperature(0, 0x92, 0x04000000, &value), ERR_SET_VALUE);
    EXPECT_EQ(value, 0.0);

    installI2CAccess(nullptr);
    value = -1000.0;
    EXPECT_EQ(GetTemperature(0, 0x92, 0x04000000, &value), ERR_INTERNAL_ERROR);
    // Without an access object the output is left alone, whereas a failed transfer sets it to 0.
    EXPECT_EQ(value, -1000.0);
}

} // namespace temperature_chips_test
