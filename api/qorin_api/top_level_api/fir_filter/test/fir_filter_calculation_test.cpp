#include "qorin_api/top_level_api/fir_filter/fir_filter_calculation.h"

#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/top_level_api/updaters/dsp/fir_design.h"
#include "qorin_api/top_level_api/updaters/param_update/test/updater_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace fir_filter_calculation_test {

using Words = std::vector<uint32_t>;

constexpr double kOff = 2147480064.0;
constexpr double kNotUsed = 2147482624.0;
constexpr double kAuto = 2147480576.0;
// The map of the 86XX low-voltage/accelerometer boards.
constexpr FIRRegisterLayout kLayout {0x700, 32, 0x780, 0x784, 0x788, 0x78C, 6};

TEST(FIRSettings, Clamps)
{
    const struct {
        uint32_t given;
        uint32_t type;
        uint32_t window;
        uint32_t taps;
    } cases[] = {{0, 0, 0, 0}, {3, 3, 3, 3},     {4, 0, 4, 4},    {8, 0, 8, 8},
                 {9, 0, 7, 9}, {255, 0, 7, 255}, {300, 0, 7, 255}};
    for (const auto& c : cases) {
        EXPECT_EQ(clampFIRType(c.given), c.type) << c.given;
        EXPECT_EQ(clampFIRWindow(c.given), c.window) << c.given;
        EXPECT_EQ(clampFIRTapsLength(c.given), c.taps) << c.given;
    }
}

TEST(FIRSettings, StageStates)
{
    const struct {
        const char* name;
        FIRStageSetting setting;
        bool bypass;
        double lowPass;
        double highPass;
    } cases[] = {
        {"low-pass auto", {kAuto, kNotUsed, 48000.0, 1}, false, 14400.0, 0.0},
        {"high-pass auto", {kNotUsed, kAuto, 48000.0, 1}, false, 0.0, 0.1},
        {"low-pass off, high-pass set", {kOff, 5.0, 48000.0, 1}, false, 0.0, 5.0},
        {"above the rate's 0.3", {30000.0, kOff, 48000.0, 1}, false, 30000.0, 0.0},
        {"no rate", {1000.0, kNotUsed, 0.0, 1}, true, 0.0, 0.0},
        {"nothing set", {kNotUsed, kOff, 48000.0, 1}, true, 0.0, 0.0},
        {"both", {2000.0, 10.0, 48000.0, 2}, false, 2000.0, 10.0},
    };
    std::vector<FIRStageSetting> settings;
    for (const auto& c : cases)
        settings.push_back(c.setting);
    const std::vector<FIRStageState> states = makeFIRStageStates(settings);
    ASSERT_EQ(states.size(), std::size(cases));
    for (size_t i = 0; i < states.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(states[i].valid);
        EXPECT_EQ(states[i].bypass, cases[i].bypass);
        EXPECT_EQ(states[i].lowPass, cases[i].lowPass);
        EXPECT_EQ(states[i].highPass, cases[i].highPass);
        EXPECT_TRUE(states[i].coefficients.empty());
    }
    EXPECT_TRUE(makeFIRStageStates({}).empty());
}

TEST(FIRCoefficients, QuantisedIntoSigned25BitWords)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> values {1.0, -1.0, 0.5, -0.5, 0.0, 1.5, -3.0, nan, inf, -inf, 1e-9};
    const std::vector<int32_t> expected {16777215, -16777216, 8388607, -8388608, 0,          16777215,
                                         -16777216, 0,        16777215, -16777216, 0};
    EXPECT_EQ(quantizeFIRCoefficients(values, static_cast<uint32_t>(values.size())), expected);
    // Right-aligned; of too many values the first ones are dropped.
    EXPECT_EQ(quantizeFIRCoefficients({0.5, -0.5}, 4), (std::vector<int32_t> {0, 0, 8388607, -8388608}));
    EXPECT_EQ(quantizeFIRCoefficients({0.5, -0.5, 1.0}, 2), (std::vector<int32_t> {-8388608, 16777215}));
    EXPECT_EQ(quantizeFIRCoefficients({}, 3), (std::vector<int32_t> {0, 0, 0}));
}

TEST(FIRCoefficients, AutoLowPassCentreTap)
{
    // 255 taps, Hann, "Auto" at 48 kHz: the first 128 values, centre tap last.
    const std::vector<double> taps = dsp::designFirLowPass(255, dsp::FirWindowType::Hann, 48000.0, 14400.0, 8.96);
    const std::vector<int32_t> words = quantizeFIRCoefficients({taps.begin(), taps.begin() + 128}, 128);
    EXPECT_EQ(words[127], 10066327);
    EXPECT_EQ(words[0], 0);
}

class FIRLoad : public ::testing::Test, public param_update_test::UpdaterBoard {
protected:
    FIRRegisterAccess access {BoardRegisterWrite, BoardRegisterRead, kLayout};

    static std::vector<int32_t> ramp(size_t n, int32_t start)
    {
        std::vector<int32_t> words(n);
        for (size_t i = 0; i < n; ++i)
            words[i] = start + static_cast<int32_t>(i);
        return words;
    }
    static FIRStageState stage(bool bypass, std::vector<int32_t> coefficients)
    {
        FIRStageState s;
        s.valid = true;
        s.bypass = bypass;
        s.coefficients = std::move(coefficients);
        return s;
    }
};

TEST_F(FIRLoad, ThreeStagesOfChannelTwo)
{
    device.preset(1, kLayout.enableRegister, 0x80000101);
    const std::vector<int32_t> full = ramp(128, -64);
    const std::vector<int32_t> short40 = ramp(40, 1000);
    EXPECT_EQ(updateFIRFilter(access, 0, 2, {stage(false, full), stage(true, {}), stage(false, short40)}), ERR_NONE);

    EXPECT_EQ(device.reads().front(), (std::pair<uint32_t, uint32_t> {1, kLayout.enableRegister}));
    EXPECT_EQ(writesTo(0x784), (Words {0x4, 0x100, 0x4000}));
    EXPECT_EQ(writesTo(0x780), (Words {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}));
    Words strobes;
    for (int i = 0; i < 12; ++i)
        strobes.insert(strobes.end(), {1, 0});
    EXPECT_EQ(writesTo(0x788), strobes);
    EXPECT_EQ(sleeps.sleeps(), std::vector<uint32_t>(12, 1));
    // Group g loads words 32g .. 32g + 31 into 0x700 .. 0x77C.
    const auto word = [](int32_t value) { return static_cast<uint32_t>(value); };
    EXPECT_EQ(writesTo(0x700), (Words {word(full[0]), word(full[32]), word(full[64]), word(full[96]), word(short40[0]),
                                       word(short40[32])}));
    EXPECT_EQ(writesTo(0x77C),
              (Words {word(full[31]), word(full[63]), word(full[95]), word(full[127]), word(short40[31])}));
    EXPECT_EQ(writesTo(0x71C), (Words {word(full[7]), word(full[39]), word(full[71]), word(full[103]), word(short40[7]),
                                       word(short40[39])}));
    // The enable register last: running stages set, the bypassed one cleared, other bits kept.
    EXPECT_EQ(writtenOffsets().back(), kLayout.enableRegister);
    EXPECT_EQ(writesTo(kLayout.enableRegister), (Words {0x80004005}));
    EXPECT_EQ(writtenOffsets().size(), 3u + 12u + 24u + 128u + 40u + 1u);

    // Within a group: the group number, the words, the strobe pulse.
    const Words offsets = writtenOffsets();
    Words firstGroup {0x784, 0x780};
    for (uint32_t i = 0; i < 32; ++i)
        firstGroup.push_back(0x700 + 4 * i);
    firstGroup.insert(firstGroup.end(), {0x788, 0x788, 0x780});
    EXPECT_EQ(Words(offsets.begin(), offsets.begin() + 37), firstGroup);
}

TEST_F(FIRLoad, EmptyStageListWritesTheEnableRegisterBack)
{
    device.preset(1, kLayout.enableRegister, 0x1234);
    EXPECT_EQ(updateFIRFilter(access, 0, 2, {}), ERR_NONE);
    EXPECT_EQ(writtenOffsets(), (Words {kLayout.enableRegister}));
    EXPECT_EQ(writesTo(kLayout.enableRegister), (Words {0x1234}));
}

TEST_F(FIRLoad, FailuresGoOnAndAnswerInternalError)
{
    device.preset(1, kLayout.enableRegister, 0xF0);
    device.failWrites(1, kLayout.strobeRegister);
    device.failReads(1, kLayout.enableRegister);
    EXPECT_EQ(updateFIRFilter(access, 0, 1, {stage(false, ramp(4, 1))}), ERR_INTERNAL_ERROR);
    EXPECT_EQ(writesTo(0x780), (Words {0, 1, 2, 3}));
    EXPECT_EQ(writesTo(kLayout.enableRegister), (Words {0x2})) << "an unreadable register counts as 0";

    device.failWrites(1, kLayout.enableRegister);
    EXPECT_EQ(disableFIRFilter(access, 0, 1, 3), ERR_INTERNAL_ERROR);
}

TEST_F(FIRLoad, DisableClearsTheChannelsStageBits)
{
    device.preset(1, kLayout.enableRegister, 0xFFFFFFFF);
    EXPECT_EQ(disableFIRFilter(access, 0, 2, 3), ERR_NONE);
    EXPECT_EQ(writesTo(kLayout.enableRegister), (Words {0xFFFFFFFF & ~0x4104U}));
    device.clearLog();
    EXPECT_EQ(disableFIRFilter(access, 0, 2, 0), ERR_NONE);
    EXPECT_EQ(writesTo(kLayout.enableRegister), (Words {0xFFFFBEFB})) << "nothing cleared, written back";
}

TEST(FIRRegisterAccessOperations, EmptyOperationsThrowWhenNeeded)
{
    FIRRegisterAccess noRead {[](int, uint32_t, uint32_t, uint32_t) { return true; }, {}, kLayout};
    EXPECT_THROW(updateFIRFilter(noRead, 0, 0, {}), std::bad_function_call);
    int reads = 0;
    FIRRegisterAccess noWrite {{},
                               [&reads](int, uint32_t, uint32_t) {
                                   ++reads;
                                   return 0U;
                               },
                               kLayout};
    EXPECT_THROW(disableFIRFilter(noWrite, 0, 0, 1), std::bad_function_call);
    EXPECT_EQ(reads, 1) << "the read came first";
}

} // namespace fir_filter_calculation_test
