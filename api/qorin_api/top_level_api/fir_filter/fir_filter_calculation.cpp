#include "qorin_api/top_level_api/fir_filter/fir_filter_calculation.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/configurable_sleep.h"

#include <cmath>

namespace {

constexpr uint32_t kBar1 = 1;
constexpr uint32_t kGroups = 4;
constexpr double kOffValue = 2147480064.0;     // 0x7ffff200
constexpr double kNotUsedValue = 2147482624.0; // 0x7ffffc00
constexpr double kAutoValue = 2147480576.0;    // 0x7ffff400
constexpr double kAutoLowPassRatio = 0.3;
// The single-precision 0.3 widened, as the rate was always tested.
constexpr double kRateTestRatio = 0.30000001192092896;
constexpr double kAutoHighPassHz = 0.1;

bool isOff(double value)
{
    return value == kOffValue || value == kNotUsedValue;
}

uint32_t channelBit(int channel, uint32_t stride, uint32_t stage)
{
    return (1U << (static_cast<uint32_t>(channel) % 32)) << ((stride * stage) % 32);
}

int32_t quantize(double x)
{
    if (std::isnan(x))
        return 0;
    const double limited = std::fmax(-1.0, std::fmin(1.0, x));
    const double scaled = limited > 0.0 ? std::floor(limited * 16777215.0) : std::ceil(limited * 16777216.0);
    return static_cast<int32_t>(static_cast<int64_t>(scaled));
}

} // namespace

uint32_t clampFIRType(uint32_t type)
{
    return type >= 1 && type <= 3 ? type : 0;
}

uint32_t clampFIRWindow(uint32_t window)
{
    return window <= 8 ? window : 7;
}

uint32_t clampFIRTapsLength(uint32_t taps)
{
    return taps <= 255 ? taps : 255;
}

std::vector<FIRStageState> makeFIRStageStates(const std::vector<FIRStageSetting>& settings)
{
    std::vector<FIRStageState> states;
    states.reserve(settings.size());
    for (const FIRStageSetting& setting : settings) {
        FIRStageState state;
        state.valid = true;
        const double low = setting.lowPass;
        if (isOff(low))
            state.bypass = true;
        else if (low == kAutoValue)
            state.lowPass = setting.sampleRate * kAutoLowPassRatio;
        else if (setting.sampleRate * kRateTestRatio <= 0.0)
            state.bypass = true;
        else
            state.lowPass = low; // not compared with the rate
        const double high = setting.highPass;
        if (!isOff(high)) {
            state.bypass = false;
            state.highPass = high == kAutoValue ? kAutoHighPassHz : high;
        }
        states.push_back(std::move(state));
    }
    return states;
}

std::vector<int32_t> quantizeFIRCoefficients(const std::vector<double>& values, uint32_t n)
{
    std::vector<int32_t> words(n, 0);
    auto value = values.rbegin();
    for (auto word = words.rbegin(); word != words.rend() && value != values.rend(); ++word, ++value)
        *word = quantize(*value);
    return words;
}

int updateFIRFilter(FIRRegisterAccess& access, int board, int channel, const std::vector<FIRStageState>& stages)
{
    QORIN_TRACE_ITEMS(0, uni::log::intItem(" int board_no = %d,", board),
                      uni::log::intItem(" int channelno = %d,", channel));
    const FIRRegisterLayout& layout = access.layout;
    int result = ERR_NONE;
    const auto write = [&](uint32_t address, uint32_t value) {
        if (!access.write(board, kBar1, address, value)) {
            QORIN_LOG_ERROR("{}", LookupErrorConstantText(ERR_INTERNAL_ERROR));
            result = ERR_INTERNAL_ERROR;
        }
    };

    uint32_t bits = access.read(board, kBar1, layout.enableRegister);
    for (uint32_t k = 0; k < stages.size(); ++k) {
        const FIRStageState& stage = stages[k];
        const uint32_t bit = channelBit(channel, layout.bitStride, k);
        bits = stage.bypass ? bits & ~bit : bits | bit;
        write(layout.selectRegister, bit);
        for (uint32_t group = 0; group < kGroups; ++group) {
            write(layout.groupRegister, group);
            for (uint32_t i = 0; i < layout.coefficientsPerGroup; ++i) {
                const size_t j = static_cast<size_t>(group) * layout.coefficientsPerGroup + i;
                if (j < stage.coefficients.size())
                    write(layout.coefficientBase + 4 * i, static_cast<uint32_t>(stage.coefficients[j]));
            }
            write(layout.strobeRegister, 1);
            configurableSleep(1, false);
            write(layout.strobeRegister, 0);
        }
    }
    write(layout.enableRegister, bits);
    return result;
}

int disableFIRFilter(FIRRegisterAccess& access, int board, int channel, int stageCount)
{
    QORIN_TRACE_ITEMS(0, uni::log::intItem(" int board_no = %d,", board),
                      uni::log::intItem(" int channelno = %d,", channel));
    const FIRRegisterLayout& layout = access.layout;
    uint32_t bits = access.read(board, kBar1, layout.enableRegister);
    for (int k = 0; k < stageCount; ++k)
        bits &= ~channelBit(channel, layout.bitStride, static_cast<uint32_t>(k));
    if (!access.write(board, kBar1, layout.enableRegister, bits)) {
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(ERR_INTERNAL_ERROR));
        return ERR_INTERNAL_ERROR;
    }
    return ERR_NONE;
}
