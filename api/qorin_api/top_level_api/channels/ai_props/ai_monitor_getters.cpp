/*
 * Turns what a channel's limit monitor measures into property text. Each exported hook hands its
 * row's selector on as the polarity to a worker, which fetches a converter code or a pair of
 * limits and, for the scaled texts, both sets of calibration points. monitorValue then runs the
 * calibration line backwards, from code to value. The output string is written only once there is
 * a value to print, so an early return leaves the caller's string as it was.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_monitor_getters.h"

#include "qorin_api/top_level_api/channels/ai_props/ai_channel_access.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_limit_monitor_reads.h"
#include "qorin_api/top_level_api/i2c/i2c_transfer.h"
#include "qorin_api/top_level_api/i2c/limit_monitor.h"

#include <cmath>
#include <cstdio>

namespace ai_monitor_getters {

using i2c_transfer::logResultCode;

constexpr int kPositive = kMonitorPositive;

// "%G" keeps six significant digits and drops trailing zeros: 2.5 gives "2.5", 1234567 gives
// "1.23457E+06". The longest such text fits well within the 32 characters.
std::string gText(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%G", static_cast<double>(value));
    return text;
}

// The input's calibration line; every point is read even when one fails, each failure logged.
MonitorCalibration readCalibration(uni::log::TraceScopeBase& scope, int nBoardNo, int nChannelNo, int ePolarity,
                                   int32_t* channelResult, int32_t* referenceResult)
{
    // Zeros to start with, so that a failed call that writes nothing leaves high equal to low, a
    // line that monitorValue refuses.
    int low = 0;
    int high = 0;
    int posLow = 0;
    int posHigh = 0;
    int negLow = 0;
    int negHigh = 0;
    *referenceResult = Get_HighLowValues(nBoardNo, &low, &high);
    logResultCode(scope, *referenceResult);
    *channelResult = Get_LMonCalValues(nBoardNo, nChannelNo, &posLow, &posHigh, &negLow, &negHigh);
    logResultCode(scope, *channelResult);
    // The members are filled by position, high before low, the reverse of the order in which the
    // two calls take their arguments.
    return ePolarity == kPositive ? MonitorCalibration {high, low, posHigh, posLow}
                                  : MonitorCalibration {high, low, negHigh, negLow};
}

// A line without a usable slope answers ERR_INVALID_VALUE unless a calibration read failed.
int32_t degenerateResult(int32_t channelResult, int32_t referenceResult)
{
    // The channel's own calibration failure outranks that of the board's reference values.
    if (channelResult != 0)
        return channelResult;
    return referenceResult != 0 ? referenceResult : ERR_INVALID_VALUE;
}

int32_t rawReading(uni::log::TraceScopeBase& scope, int32_t nBoardNo, int32_t nChannelNo, int ePolarity, int* reading)
{
    using namespace ai_channel_access;
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    // An unused channel is answered from the stored record, without a converter access.
    if (storedChannel(nBoardNo, nChannelNo).Used == kNotUsedCode)
        return WARNING_AI_USED_NOT_USED;
    const int32_t result = ReadLimitMonitorADC(nBoardNo, nChannelNo, ePolarity, reading);
    // Only a positive answer stops the reading. A negative one ends as 0, because the callers give
    // up on anything but 0.
    if (result > 0) {
        logResultCode(scope, result);
        return result;
    }
    return 0;
}

int32_t inputText(uni::log::TraceScopeBase& scope, int32_t nBoardNo, int32_t nChannelNo, int ePolarity,
                  std::string& sval)
{
    int reading = 0;
    if (const int32_t result = rawReading(scope, nBoardNo, nChannelNo, ePolarity, &reading); result != 0)
        return result;
    char text[16];
    // Upper-case hexadecimal without prefix or padding: 255 becomes "FF". Eight digits at most for
    // a 32-bit value, so 16 characters are enough.
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(reading));
    sval = text;
    return 0;
}

int32_t scaledInputText(uni::log::TraceScopeBase& scope, int32_t nBoardNo, int32_t nChannelNo, int ePolarity,
                        std::string& sval)
{
    int reading = 0;
    if (const int32_t result = rawReading(scope, nBoardNo, nChannelNo, ePolarity, &reading); result != 0)
        return result;
    int32_t channelResult = 0;
    int32_t referenceResult = 0;
    const MonitorCalibration line =
        readCalibration(scope, nBoardNo, nChannelNo, ePolarity, &channelResult, &referenceResult);
    const std::optional<float> value = monitorValue(line, reading);
    if (!value)
        return degenerateResult(channelResult, referenceResult);
    sval = gText(*value);
    // The text is already set here, yet a failed channel calibration read still shows in the
    // result; a failed reference read was only logged.
    return channelResult;
}

int32_t scaledLimitsText(uni::log::TraceScopeBase& scope, int32_t nBoardNo, int32_t nChannelNo, int ePolarity,
                         std::string& sval)
{
    int limLow = 0;
    int limHigh = 0;
    const int32_t result = ReadLimitMonitorLimit(nBoardNo, nChannelNo, ePolarity, &limLow, &limHigh);
    if (result > 0) {
        logResultCode(scope, result);
        return result;
    }
    int32_t channelResult = 0;
    int32_t referenceResult = 0;
    const MonitorCalibration line =
        readCalibration(scope, nBoardNo, nChannelNo, ePolarity, &channelResult, &referenceResult);
    const std::optional<float> low = monitorValue(line, limLow);
    const std::optional<float> high = monitorValue(line, limHigh);
    // Both limits go through the same line, so they are either both convertible or both not.
    if (!low || !high)
        return degenerateResult(channelResult, referenceResult);
    sval = gText(*low) + ".." + gText(*high);
    return channelResult;
}

} // namespace ai_monitor_getters

std::optional<float> monitorValue(const MonitorCalibration& calibration, int code)
{
    using namespace ai_monitor_getters;
    // Codes per reference unit. With high 10, low 0, codeAtHigh 3000 and codeAtLow 1000 the slope
    // is 200. The casts keep the differences out of integer arithmetic, where they could overflow
    // and the quotient would be truncated.
    const double slope = (static_cast<double>(calibration.codeAtHigh) - calibration.codeAtLow) /
                         (static_cast<double>(calibration.high) - calibration.low);
    // Equal reference values divide by zero and give an infinity or NaN; equal codes give slope 0,
    // which would be the divisor below.
    if (slope == 0.0 || !std::isfinite(slope))
        return std::nullopt;
    // The code at value 0. In the example it is 1000, so code 2000 converts to (2000 - 1000) / 200
    // = 5.
    const double offset = calibration.codeAtLow - calibration.low * slope;
    return static_cast<float>((code - offset) / slope);
}

int32_t monitorInputText(const AiCall& call, const AiRow& row, const std::string&, std::string& out)
{
    // The trace scope is dereferenced unchecked, so the row must be called with one.
    return ai_monitor_getters::inputText(*call.trace(), call.boardNo(), call.itemNo(), row.selector, out);
}

int32_t monitorScaledInputText(const AiCall& call, const AiRow& row, const std::string&, std::string& out)
{
    return ai_monitor_getters::scaledInputText(*call.trace(), call.boardNo(), call.itemNo(), row.selector, out);
}

int32_t monitorScaledLimitsText(const AiCall& call, const AiRow& row, const std::string&, std::string& out)
{
    return ai_monitor_getters::scaledLimitsText(*call.trace(), call.boardNo(), call.itemNo(), row.selector, out);
}
