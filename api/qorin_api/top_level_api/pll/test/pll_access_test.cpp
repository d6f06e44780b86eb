#include "qorin_api/top_level_api/pll/pll_access.h"

#include "qorin_api/top_level_api/updaters/param_update/test/updater_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pll_access_test {

using namespace pll;
using bytes = std::vector<uint8_t>;

class PllAccess_Test : public ::testing::Test, public param_update_test::UpdaterBoard {
protected:
    void pllKind(const char* text)
    {
        describe("TAT_7324_DLV", "", "Avalon");
        pugi::xml_node base = board().getPropertyDoc()->document_element().child("BoardSetup").child("BaseBoard");
        if (text != nullptr)
            base.append_child("Devices").append_child("PLL").text().set(text);
    }
    // A rate band of "ADCFeatures" with the three overclock values.
    void band(float upTo, const char* adcMode, const char* acqOverClock, const char* pllOverClock = "1")
    {
        IDElement& e = tree->groups["AcqProp"].getProperties()["ADCFeatures"]->getElements().emplace_back(ValueVariant(upTo));
        if (adcMode != nullptr)
            *e.getAttributes()["ADCMode"] = ValueVariant(adcMode);
        *e.getAttributes()["acqoverclock"] = ValueVariant(acqOverClock);
        *e.getAttributes()["PLLOverClock"] = ValueVariant(pllOverClock);
    }
    std::vector<uint32_t> channelSelections() const { return writesTo(0x50); }
};

// The chip's bytes of a register image: address, register, value per pair.
bytes chipBytes(const std::array<RegisterByte, 9>& image)
{
    bytes out;
    for (const RegisterByte& pair : image)
        out.insert(out.end(), {0xD2, pair.reg, pair.value});
    return out;
}

TEST_F(PllAccess_Test, FactoryByKind)
{
    pllKind("  pll_cy22150\t");
    EXPECT_NE(dynamic_cast<PLL_CY22150_Device*>(createPLLAccess(0).get()), nullptr);
    for (const char* kind : {"PLL_FPGA", "pll_none"}) {
        pllKind(kind);
        EXPECT_NE(dynamic_cast<PLL_NONE_Device*>(createPLLAccess(0).get()), nullptr) << kind;
    }
    for (const char* kind : {"CY22150", ""}) {
        pllKind(kind);
        EXPECT_EQ(createPLLAccess(0), nullptr) << kind;
    }
    pllKind(nullptr);
    EXPECT_EQ(createPLLAccess(0), nullptr) << "no Devices element";
}

TEST(PllAccess_Search, ExactSettingOfTheLargestDivider)
{
    double rate = 0.0;
    PllValues values;
    uint32_t divider = 1;
    ASSERT_EQ(calcPLL(&rate, 1, &values, &divider, 100000.0F), 0);
    // 100 MHz = 12.8 MHz * 125 / 4 / 4 at n = 1000; a larger n needs a post divider below 4.
    EXPECT_EQ(divider, 1000U);
    EXPECT_EQ(values.P, 125U);
    EXPECT_EQ(values.Q, 4U);
    EXPECT_EQ(values.PDiv, 4U);
    EXPECT_EQ(values.PllClk, 100000000.0);
    EXPECT_EQ(rate, 100000.0);
}

TEST(PllAccess_Search, FoundSettingsNeverUndershootAndStayInRange)
{
    const std::pair<uint32_t, float> cases[] = {{256, 1000.0F}, {64, 12345.0F}, {1, 20000.0F}, {64, 333.3F}};
    for (const auto& [factor, wanted] : cases) {
        SCOPED_TRACE(wanted);
        double rate = 0.0;
        PllValues v;
        uint32_t n = 1;
        ASSERT_EQ(calcPLL(&rate, factor, &v, &n, wanted), 0);
        ASSERT_NE(v.P, 0U) << "a setting exists";
        const double f = n * static_cast<double>(factor) * wanted;
        EXPECT_GE(v.PllClk, f) << "never below the wanted output";
        EXPECT_GE(v.PllClk, 10e6);
        const double vco = 12.8e6 / v.Q * v.P;
        EXPECT_TRUE(vco >= 100e6 && vco <= 400e6) << vco;
        EXPECT_TRUE(v.PDiv >= 4 && v.PDiv <= 127 && v.Q >= 2 && v.Q <= 129 && v.P >= 8 && v.P <= 1023);
        EXPECT_GE(rate, wanted);
        EXPECT_LT(rate / wanted - 1.0, 0.01) << "close to the wanted rate";
    }
}

TEST(PllAccess_Search, NoSettingForAZeroFactorAndNoDividerPointer)
{
    double rate = 0.0;
    PllValues values;
    uint32_t divider = 7;
    EXPECT_EQ(calcPLL(&rate, 0, &values, &divider, 1000.0F), 0);
    EXPECT_EQ(divider, 7U) << "left as it was";
    EXPECT_EQ(values.P, 0U);
    EXPECT_TRUE(std::isnan(rate));
    EXPECT_EQ(calcPLL(&rate, 1, &values, nullptr, 1000.0F), ERR_PARAM_INVALID);
}

TEST(PllAccess_Registers, ChargePumpAndDividerBytes)
{
    struct Case {
        uint32_t P;
        uint32_t Q;
        uint8_t r40;
        uint8_t r41;
        uint8_t r42;
    };
    const Case cases[] = {
        {44, 2, 0xC0, 18, 0x00},   {45, 2, 0xC4, 18, 0x80},    {479, 10, 0xC4, 235, 0x88},
        {480, 10, 0xC8, 236, 0x08}, {1023, 129, 0xD1, 0xFB, 0xFF}, {800, 129, 0xD1, 0x8C, 0x7F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.P);
        const auto image = calcRegisters_CY22150({c.P, c.Q, 0x85, 0.0});
        EXPECT_EQ(image[0], (RegisterByte {0x09, 0x11}));
        EXPECT_EQ(image[1], (RegisterByte {0x0C, 0x05})) << "seven bits of the post divider";
        EXPECT_EQ(image[2], (RegisterByte {0x40, c.r40}));
        EXPECT_EQ(image[3], (RegisterByte {0x41, c.r41}));
        EXPECT_EQ(image[4], (RegisterByte {0x42, c.r42}));
        EXPECT_EQ(image[8], (RegisterByte {0x12, 0x20}));
    }
}

TEST_F(PllAccess_Test, EachPairTriesTenTimesAndFailuresDoNotStopTheOthers)
{
    describe("TAT_7324_DLV", "", "Avalon");
    const auto image = calcRegisters_CY22150({125, 4, 4, 0.0});
    EXPECT_EQ(setRegisters_CY22150(0, image), 0);
    EXPECT_EQ(device.i2cBytes, chipBytes(image));
    EXPECT_EQ(channelSelections(), std::vector<uint32_t>(9, 0x01000000)) << "channel 8 before every pair";

    device.i2cBytes.clear();
    device.failingI2cWrites = 10; // every try of the first pair fails at its first byte
    EXPECT_EQ(setRegisters_CY22150(0, image), ERR_SET_VALUE);
    bytes rest = chipBytes(image);
    rest.erase(rest.begin(), rest.begin() + 3);
    EXPECT_EQ(device.i2cBytes, rest);

    device.i2cBytes.clear();
    device.failingI2cWrites = 9; // the tenth try succeeds
    EXPECT_EQ(setRegisters_CY22150(0, image), 0);
    EXPECT_EQ(device.i2cBytes, chipBytes(image));

    device.i2cBytes.clear();
    device.failWrites(1, 0x50);
    EXPECT_EQ(setRegisters_CY22150(0, image), ERR_SET_VALUE) << "no channel selection";
    EXPECT_TRUE(device.i2cBytes.empty());
}

TEST_F(PllAccess_Test, SetSampleRateRecordsAndProgramsTheSetting)
{
    pllKind("PLL_CY22150");
    band(50000.0F, "2", "1");
    band(200000.0F, "3", "1", "4");
    PLL_CY22150_Device pllDevice(0);
    const OverClockSettings s = pllDevice.getOverClockSettings(100000.0F);
    EXPECT_EQ(s.result, 0);
    EXPECT_EQ(s.ADCMode, 3);
    EXPECT_EQ(s.AcqOverClock, 1);
    EXPECT_EQ(s.PLLOverClock, 4);

    int divider = 1;
    ASSERT_EQ(pllDevice.setSampleRate(&divider, 100000.0F), 0);
    EXPECT_EQ(divider, 1000);
    EXPECT_EQ(board().getAnalogRate(0), 100000.0);
    EXPECT_EQ(record().m_sample_rates[0].factor, 1U) << "no oversampling";
    EXPECT_EQ(record().m_clk_chain.P, 125U);
    EXPECT_EQ(record().m_clk_chain.Q, 4U);
    EXPECT_EQ(record().m_clk_chain.PDiv, 4U);
    EXPECT_EQ(record().m_clk_chain.PllClk, 100000000.0);
    EXPECT_EQ(device.i2cBytes, chipBytes(calcRegisters_CY22150({125, 4, 4, 0.0})));

    double reached = 0.0;
    divider = 1;
    EXPECT_EQ(pllDevice.calcSampleRate(&reached, 1, &divider, 100000.0F), 0);
    EXPECT_EQ(reached, 100000.0);
    EXPECT_EQ(pllDevice.calcSampleRate(&reached, 1, nullptr, 100000.0F), ERR_PARAM_INVALID);
    EXPECT_EQ(pllDevice.setSampleRate(nullptr, 100000.0F), ERR_PARAM_INVALID);
}

TEST_F(PllAccess_Test, NoOverclockValuesMeansNoSettingAndNothingProgrammed)
{
    pllKind("PLL_CY22150");
    band(200000.0F, nullptr, "1"); // ADCMode missing
    PLL_CY22150_Device pllDevice(0);
    EXPECT_EQ(pllDevice.getOverClockSettings(1000.0F).result, ERR_INTERNAL_ERROR);
    int divider = 1;
    board().setAnalogRate(0, 5.0);
    EXPECT_EQ(pllDevice.setSampleRate(&divider, 1000.0F), ERR_INTERNAL_ERROR);
    EXPECT_EQ(divider, 1);
    EXPECT_EQ(board().getAnalogRate(0), 5.0) << "no rate that is not a number";
    EXPECT_TRUE(device.i2cBytes.empty());
    EXPECT_EQ(PLL_CY22150_Device(200).setSampleRate(&divider, 1000.0F), ERR_BOARD_NOT_FOUND);
}

TEST(PllAccess_None, AnswersZeroAndWritesNothing)
{
    PLL_NONE_Device none(3);
    double rate = 2.5;
    int divider = 9;
    EXPECT_EQ(none.calcSampleRate(&rate, 1, &divider, 1000.0F), 0);
    EXPECT_EQ(none.setSampleRate(&divider, 1000.0F), 0);
    EXPECT_EQ(rate, 2.5);
    EXPECT_EQ(divider, 9);
    const OverClockSettings s = none.getOverClockSettings(1000.0F);
    EXPECT_EQ(s.result + s.ADCMode + s.AcqOverClock + s.PLLOverClock, 0);
}

} // namespace pll_access_test
