/*
 * Turns voltage limits into converter codes and programs them as the monitoring window of one
 * channel. SetLimitMonitor drives the flow: it looks up the channel's converter inputs, has
 * Get_HighLowValues and Get_LMonCalValues read the calibration points, lays one line per input
 * through them and sends six registers over I2C. Reading and checking come before the bus is
 * selected, so a call that ends early has written no limit. Both getters go through readPoint and
 * can also be called alone. Nothing is cached here: the points are queried again on every call.
 */
#include "qorin_api/top_level_api/i2c/limit_monitor.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/top_level_api/parameters/api_props/param_xml_str.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/top_level_api/i2c/i2c_transfer.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/result_merge.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <string>

namespace limit_monitor_detail {

using i2c_transfer::logResultCode;

// Converter 0x42 serves channels 0, 1, 4, 5, converter 0x44 channels 2, 3, 6, 7; even channels
// use inputs 1 and 2, odd channels inputs 3 and 4.
constexpr std::array<LimitMonitorInputs, 8> kChannels = {{
    {0x42, 1, 2},
    {0x42, 3, 4},
    {0x44, 1, 2},
    {0x44, 3, 4},
    {0x42, 1, 2},
    {0x42, 3, 4},
    {0x44, 1, 2},
    {0x44, 3, 4},
}};

constexpr int kMaxCode = 4095;
constexpr int kHysteresis = 2;
constexpr int kWriteAttempts = 10;

// One calibration point, stored whatever the query answered; a failure is logged.
int32_t readPoint(uni::log::TraceScopeBase& scope, const std::string& target, const char* item, int* out)
{
    std::string text;
    const int32_t result = InternalGetParamXML_str(target, item, text);
    logResultCode(scope, result);
    // strtol gives 0 for text without a leading number and stops at a decimal point, so "10.5" is
    // stored as 10. The clamp matters where long is wider than int: 3000000000 then becomes
    // INT_MAX instead of changing its value in the cast.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    *out = static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
    return result;
}

// Board 3, channel 5 and "MonitorInPos" give "BoardId03/BaseEEPROM/BaseCal/AI5/MonitorInPos"; the
// board number is padded to two digits, the channel is not.
std::string monitorTarget(int board, int channel, const char* input)
{
    return fmt::format("BoardId{:02d}/BaseEEPROM/BaseCal/AI{}/{}", board, channel, input);
}

// The converter code of a voltage on the line through two calibration points, clamped.
struct CalibrationLine {
    double slope;
    double offset;

    int code(float volts) const
    {
        // The range is checked on the double, before the cast, because casting a double that does
        // not fit an int is undefined. With slope 400 and offset 100, 2.5 V gives 1100, 12 V gives
        // 4900 and so 4095, and -1 V gives -300 and so 0. Fractions are cut off, not rounded.
        const double value = volts * slope + offset;
        return value > kMaxCode ? kMaxCode : value < 0 ? 0 : static_cast<int>(value);
    }
};

// The two voltages must differ, as their difference is the divisor. Code 500 at 1 V and 3700 at 9
// V give the slope -3200 / -8 = 400 and the offset 3700 - 9 * 400 = 100.
CalibrationLine lineThrough(int lowVoltage, int highVoltage, int codeAtLow, int codeAtHigh)
{
    const double slope = static_cast<double>(codeAtLow - codeAtHigh) / (lowVoltage - highVoltage);
    return {slope, codeAtHigh - highVoltage * slope};
}

struct RegisterValue {
    uint8_t reg;
    int value;
};

// The six registers as one sequence: every bus call is made, their results combined.
int32_t writeRegisters(int board, uint8_t converter, const std::array<RegisterValue, 6>& registers)
{
    int32_t result = 0;
    for (const RegisterValue& r : registers) {
        result = combineResult(result, KaloI2C_WriteStartNoStop(board, converter));
        result = combineResult(result, KaloI2C_WriteNoStartNoStop(board, r.reg));
        // The 12-bit value travels as two bytes, high nibble first: 2100 is 0x834 and goes out as
        // 0x08, 0x34. As no failure leaves the loop, the call that closes the frame is made even
        // after a failed address byte.
        result = combineResult(result, KaloI2C_WriteNoStartNoStop(board, (r.value >> 8) & 0x0F));
        result = combineResult(result, KaloI2C_WriteNoStartStop(board, r.value & 0xFF));
    }
    return result;
}

} // namespace limit_monitor_detail

using namespace limit_monitor_detail;

std::optional<LimitMonitorInputs> limitMonitorInputs(int channel)
{
    if (channel < 0 || channel >= static_cast<int>(kChannels.size()))
        return std::nullopt;
    // Channels four apart get the same entry: 1 and 5 both give converter 0x42 with inputs 3 and
    // 4. Just the clock word handed to SetLimitMonitor can lead them to different chips.
    return kChannels[static_cast<size_t>(channel)];
}

int32_t Get_HighLowValues(int Brd, int* LowVoltage, int* HighVoltage)
{
    QORIN_TRACE_SCOPE(3, " int Brd = {}, int* LowVoltage = {}, int* HighVoltage = {},", Brd, uni::log::pointee(LowVoltage),
                      uni::log::pointee(HighVoltage));
    QORIN_LOG_FUNC_CALL();
    if (LowVoltage == nullptr || HighVoltage == nullptr)
        return ERR_PARAM_INVALID;
    const std::string table = fmt::format("BoardId{:02d}/BaseEEPROM/CalMethod/AI_Monitor/Table", Brd);
    const int32_t high = readPoint(qorinTraceScope, table, "ID0", HighVoltage);
    const int32_t low = readPoint(qorinTraceScope, table, "ID1", LowVoltage);
    return low != 0 ? low : high;
}

int32_t Get_LMonCalValues(int nBoardNo, int nChannelNo, int* PosLow, int* PosHigh, int* NegLow, int* NegHigh)
{
    QORIN_TRACE_SCOPE(3,
                      " int nBoardNo = {}, int nChannelNo = {}, int* PosLow = {}, int* PosHigh = {}, int* NegLow = {}, "
                      "int* NegHigh = {},",
                      nBoardNo, nChannelNo, uni::log::pointee(PosLow), uni::log::pointee(PosHigh),
                      uni::log::pointee(NegLow), uni::log::pointee(NegHigh));
    QORIN_LOG_FUNC_CALL();
    if (PosLow == nullptr || PosHigh == nullptr || NegLow == nullptr || NegHigh == nullptr)
        return ERR_PARAM_INVALID;
    const std::string positive = monitorTarget(nBoardNo, nChannelNo, "MonitorInPos");
    const std::string negative = monitorTarget(nBoardNo, nChannelNo, "MonitorInNeg");
    int32_t result = 0;
    // A braced list is evaluated in written order, so all four points are read and stored before
    // the loop looks at the first result.
    for (const int32_t point : {readPoint(qorinTraceScope, positive, "ID1", PosLow),
                                readPoint(qorinTraceScope, positive, "ID0", PosHigh),
                                readPoint(qorinTraceScope, negative, "ID1", NegLow),
                                readPoint(qorinTraceScope, negative, "ID0", NegHigh)})
        if (point != 0)
            result = point;
    return result;
}

int32_t SetLimitMonitor(int nBoardNo, int nChannelNo, uint32_t i2cclk, float INp_high, float INp_low, float INn_high,
                        float INn_low)
{
    QORIN_TRACE_SCOPE(3,
                      " int nBoardNo = {}, int nChannelNo = {}, float INp_high = {:f}, float INp_low = {:f}, "
                      "float INn_high = {:f}, float INn_low = {:f},",
                      nBoardNo, nChannelNo, INp_high, INp_low, INn_high, INn_low);
    QORIN_LOG_FUNC_CALL();
    const std::optional<LimitMonitorInputs> inputs = limitMonitorInputs(nChannelNo);
    if (!inputs) {
        logResultCode(qorinTraceScope, ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    int lowVoltage = 0;
    int highVoltage = 0;
    int posLow = 0;
    int posHigh = 0;
    int negLow = 0;
    int negHigh = 0;
    const int32_t voltages = Get_HighLowValues(nBoardNo, &lowVoltage, &highVoltage);
    logResultCode(qorinTraceScope, voltages);
    const int32_t codes = Get_LMonCalValues(nBoardNo, nChannelNo, &posLow, &posHigh, &negLow, &negHigh);
    logResultCode(qorinTraceScope, codes);
    // A nonzero result of the code queries takes precedence over that of the voltage queries. Just
    // a positive choice ends the call below; a negative one is carried into the final answer.
    const int32_t status = codes != 0 ? codes : voltages;
    // A missing point or a line without slope would program limits from nothing.
    if (status > 0)
        return status;
    if (lowVoltage == highVoltage) {
        logResultCode(qorinTraceScope, ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    const CalibrationLine positive = lineThrough(lowVoltage, highVoltage, posLow, posHigh);
    const CalibrationLine negative = lineThrough(lowVoltage, highVoltage, negLow, negHigh);
    // Channel 1 watches inputs 3 and 4, so pos is 0x0A and neg 0x0D: the sequence then fills 0x0A
    // to 0x0C and 0x0D to 0x0F.
    const uint8_t pos = limitMonitorLowRegister(inputs->positiveInput);
    const uint8_t neg = limitMonitorLowRegister(inputs->negativeInput);
    const std::array<RegisterValue, 6> registers = {{
        {pos, positive.code(INp_low)},
        {static_cast<uint8_t>(pos + 1), positive.code(INp_high)},
        {static_cast<uint8_t>(pos + 2), kHysteresis},
        {neg, negative.code(INn_low)},
        {static_cast<uint8_t>(neg + 1), negative.code(INn_high)},
        {static_cast<uint8_t>(neg + 2), kHysteresis},
    }};

    // The register writes carry no clock word and depend on this selection. Unlike the calibration
    // status, a negative result stops the call here too.
    const int32_t selected = I2C_SetChnClkSource(nBoardNo, i2cclk);
    const int32_t result = combineResult(status, selected);
    if (selected != 0) {
        logResultCode(qorinTraceScope, selected);
        return result;
    }
    const int32_t written = i2c_transfer::runAttempts(qorinTraceScope, nBoardNo, {kWriteAttempts, nullptr, ERR_SET_VALUE},
                                                      [&] { return writeRegisters(nBoardNo, inputs->converter, registers); });
    return written != 0 ? written : result;
}
