#include "qorin_api/top_level_api/services/i2c_commands/i2c_text_commands.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/top_level_api/i2c/i2c_transfer.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <fmt/format.h>

#include <array>
#include <cstdio>

namespace i2c_text_detail {

constexpr unsigned kHighestBoardNumber = 128;
// The parse failure of some rows: a number without an entry in the error-name table.
constexpr int kNotParsed = 12121212;
constexpr uint32_t kChannelSelectRegister = 80;

bool outOfRange(int nBoardNo)
{
    return static_cast<unsigned>(nBoardNo) > kHighestBoardNumber;
}

// The numbers of a scan format; false when the text gives fewer.
template <size_t N>
bool scan(const std::string& text, const char* format, std::array<unsigned int, N>& numbers)
{
    int read = 0;
    if constexpr (N == 1)
        read = std::sscanf(text.c_str(), format, &numbers[0]);
    else if constexpr (N == 2)
        read = std::sscanf(text.c_str(), format, &numbers[0], &numbers[1]);
    else
        read = std::sscanf(text.c_str(), format, &numbers[0], &numbers[1], &numbers[2]);
    return read == static_cast<int>(N);
}

uint32_t high(unsigned int word)
{
    return (word >> 8) & 0xFFu;
}

uint32_t low(unsigned int word)
{
    return word & 0xFFu;
}

// A setter of rows 2 to 10: checks the board and the text, then runs the steps; a failed step
// answers `stepFailure` (0: the step's own code).
template <size_t N, class Send>
int simpleSetter(int nBoardNo, const std::string& text, const char* format, int parseFailure, int stepFailure,
                 Send&& send)
{
    if (outOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    std::array<unsigned int, N> numbers {};
    if (!scan(text, format, numbers))
        return parseFailure;
    const i2c_transfer::BusHold hold(nBoardNo);
    i2c_transfer::Steps steps(nBoardNo);
    send(steps, numbers);
    if (steps.ok())
        return 0;
    return stepFailure != 0 ? stepFailure : steps.result();
}

// Reads `count` bytes, the last with a stop when asked, into the text.
int readBytes(int nBoardNo, int count, bool lastWithStop, std::string& sval)
{
    if (outOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    std::array<uint8_t, 2> bytes {};
    const i2c_transfer::BusHold hold(nBoardNo);
    i2c_transfer::Steps steps(nBoardNo);
    for (int n = 0; n < count; ++n) {
        if (n == count - 1 && lastWithStop)
            steps.readStop(&bytes[static_cast<size_t>(n)]);
        else
            steps.read(&bytes[static_cast<size_t>(n)]);
    }
    if (!steps.ok())
        return ERR_GET_VALUE;
    sval = count == 1 ? fmt::format("{:02X}", bytes[0]) : fmt::format("{:02X}{:02X}", bytes[0], bytes[1]);
    return 0;
}

// The combined rows: select and send the whole transfer, up to 11 attempts.
template <class Send>
int combinedSetter(uni::log::TraceScopeBase& scope, int nBoardNo, uint32_t channel, Send&& send)
{
    const i2c_transfer::AttemptRule rule {.attempts = 11, .failureCode = ERR_SET_VALUE};
    return i2c_transfer::runAttempts(scope, nBoardNo, rule, [&] {
        i2c_transfer::Steps steps(nBoardNo);
        steps.select(channel);
        send(steps);
        return steps.result();
    });
}

} // namespace i2c_text_detail

using namespace i2c_text_detail;
using Steps = i2c_transfer::Steps;
using One = std::array<unsigned int, 1>;
using Two = std::array<unsigned int, 2>;

int SetI2CChannel_str(int nBoardNo, int, const std::string& pString)
{
    if (outOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    One word {};
    if (!scan(pString, "%8X", word))
        return kNotParsed;
    return I2C_SetChnClkSource(nBoardNo, word[0]);
}

int SetCtrlNoStop_str(int nBoardNo, int, const std::string& pString)
{
    return simpleSetter<1>(nBoardNo, pString, "%2X", ERR_PARAM_INVALID, 0,
                           [](Steps& s, const One& n) { s.start(n[0]); });
}

int SetCtrlByteNoStop_str(int nBoardNo, int, const std::string& pString)
{
    return simpleSetter<2>(nBoardNo, pString, "%2X %2X", ERR_PARAM_INVALID, ERR_SET_VALUE,
                           [](Steps& s, const Two& n) { s.start(n[0]).byte(n[1]); });
}

int SetCtrlByteStop_str(int nBoardNo, int, const std::string& pString)
{
    return simpleSetter<2>(nBoardNo, pString, "%2X %2X", ERR_PARAM_INVALID, ERR_SET_VALUE,
                           [](Steps& s, const Two& n) { s.start(n[0]).stop(n[1]); });
}

int SetCtrlWordNoStop_str(int nBoardNo, int, const std::string& pString)
{
    return simpleSetter<2>(nBoardNo, pString, "%2X %4X", ERR_PARAM_INVALID, ERR_SET_VALUE,
                           [](Steps& s, const Two& n) { s.start(n[0]).byte(high(n[1])).byte(low(n[1])); });
}

int SetCtrlWordStop_str(int nBoardNo, int, const std::string& pString)
{
    return simpleSetter<2>(nBoardNo, pString, "%2X %4X", kNotParsed, ERR_SET_VALUE,
                           [](Steps& s, const Two& n) { s.start(n[0]).byte(high(n[1])).stop(low(n[1])); });
}

int SetByteStop_str(int nBoardNo, int, const std::string& pString)
{
    return simpleSetter<1>(nBoardNo, pString, "%2X", ERR_PARAM_INVALID, 0, [](Steps& s, const One& n) { s.stop(n[0]); });
}

int SetByteNoStop_str(int nBoardNo, int, const std::string& pString)
{
    return simpleSetter<1>(nBoardNo, pString, "%2X", kNotParsed, 0, [](Steps& s, const One& n) { s.byte(n[0]); });
}

int SetWordStop_str(int nBoardNo, int, const std::string& pString)
{
    return simpleSetter<1>(nBoardNo, pString, "%4X", kNotParsed, ERR_SET_VALUE,
                           [](Steps& s, const One& n) { s.byte(high(n[0])).stop(low(n[0])); });
}

// Answers ERR_GET_VALUE for a failed write, as clients of this command know it.
int SetWordNoStop_str(int nBoardNo, int, const std::string& pString)
{
    return simpleSetter<1>(nBoardNo, pString, "%4X", kNotParsed, ERR_GET_VALUE,
                           [](Steps& s, const One& n) { s.byte(high(n[0])).byte(low(n[0])); });
}

int SetClkCtrlByteStop_str(int nBoardNo, int nChanelNo, const std::string& pString)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int nChanelNo = {}, char* pString = '{}' (0x{}),", nBoardNo, nChanelNo,
                      pString, fmt::ptr(pString.c_str()));
    if (outOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    std::array<unsigned int, 3> n {};
    if (!scan(pString, "%8X %2X %2X", n))
        return ERR_PARAM_INVALID;
    return combinedSetter(qorinTraceScope, nBoardNo, n[0], [&](Steps& s) { s.start(n[1]).stop(n[2]); });
}

int SetClkCtrlWordStop_str(int nBoardNo, int nChanelNo, const std::string& pString)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int nChanelNo = {}, char* pString = '{}' (0x{}),", nBoardNo, nChanelNo,
                      pString, fmt::ptr(pString.c_str()));
    if (outOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    std::array<unsigned int, 3> n {};
    if (!scan(pString, "%8X %2X %4X", n))
        return kNotParsed;
    const uint32_t highByte = high(n[2]);
    const uint32_t lowByte = low(n[2]);
    return combinedSetter(qorinTraceScope, nBoardNo, n[0],
                          [&](Steps& s) { s.start(n[1]).byte(highByte).stop(lowByte); });
}

int GetI2CChannel_str(int nBoardNo, int nChannelNo, std::string& sval)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, int nChannelNo = {}, std::string sval = '{}',", nBoardNo, nChannelNo,
                      sval);
    if (outOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    sval = fmt::format("{:08X}", BoardRegisterRead(nBoardNo, 1, kChannelSelectRegister));
    return 0;
}

int GetByteStop_str(int nBoardNo, int nChannelNo, std::string& sval)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, int nChannelNo = {}, std::string sval = '{}',", nBoardNo, nChannelNo,
                      sval);
    return readBytes(nBoardNo, 1, true, sval);
}

int GetByteNoStop_str(int nBoardNo, int nChannelNo, std::string& sval)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, int nChannelNo = {}, std::string sval = '{}',", nBoardNo, nChannelNo,
                      sval);
    return readBytes(nBoardNo, 1, false, sval);
}

int GetWordStop_str(int nBoardNo, int nChannelNo, std::string& sval)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, int nChannelNo = {}, std::string sval = '{}',", nBoardNo, nChannelNo,
                      sval);
    return readBytes(nBoardNo, 2, true, sval);
}

int GetWordNoStop_str(int nBoardNo, int nChannelNo, std::string& sval)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, int nChannelNo = {}, std::string sval = '{}',", nBoardNo, nChannelNo,
                      sval);
    return readBytes(nBoardNo, 2, false, sval);
}
