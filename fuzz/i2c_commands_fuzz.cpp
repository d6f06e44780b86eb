// The raw I2C text commands of a board's "i2c" target on a recording bus. A value text the row
// cannot read is refused before the bus is touched; an accepted one sends exactly the bytes of
// its numbers, so that the text written back from the bus trace sends the same bytes again; a
// failed byte ends the transfer with the row's code and nothing after it; a read answers the
// bytes the bus gave, in upper-case hexadecimal.
//
// Input: byte 0 picks the command, byte 1 the board and the bus's behaviour, bytes 2 and 3 are
// what the bus reads, the rest is the value text.

#include "fuzz_target.h"

#include "qorin_api/top_level_api/i2c/test/chip_bus_fixture.h"
#include "qorin_api/top_level_api/services/i2c_commands/i2c_text_commands.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <fmt/format.h>

#include <array>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fuzz_i2c_commands {

constexpr int kNotParsed = 12121212;

using Setter = int (*)(int, int, const std::string&);
using Getter = int (*)(int, int, std::string&);

struct SetterRow {
    Setter set;
    // Digits of each number in the text: 8 a channel word, 2 a byte, 4 a word.
    std::vector<int> fields;
    int parseFailure;
    // The answer when a byte fails; 0 the byte function's own code.
    int stepFailure;
    bool combined;
};

const std::vector<SetterRow>& setters()
{
    static const std::vector<SetterRow> rows {
        {&SetI2CChannel_str, {8}, kNotParsed, 0, false},
        {&SetCtrlNoStop_str, {2}, ERR_PARAM_INVALID, 0, false},
        {&SetCtrlByteNoStop_str, {2, 2}, ERR_PARAM_INVALID, ERR_SET_VALUE, false},
        {&SetCtrlByteStop_str, {2, 2}, ERR_PARAM_INVALID, ERR_SET_VALUE, false},
        {&SetCtrlWordNoStop_str, {2, 4}, ERR_PARAM_INVALID, ERR_SET_VALUE, false},
        {&SetCtrlWordStop_str, {2, 4}, kNotParsed, ERR_SET_VALUE, false},
        {&SetByteStop_str, {2}, ERR_PARAM_INVALID, 0, false},
        {&SetByteNoStop_str, {2}, kNotParsed, 0, false},
        {&SetWordStop_str, {4}, kNotParsed, ERR_SET_VALUE, false},
        {&SetWordNoStop_str, {4}, kNotParsed, ERR_GET_VALUE, false},
        {&SetClkCtrlByteStop_str, {8, 2, 2}, ERR_PARAM_INVALID, ERR_SET_VALUE, true},
        {&SetClkCtrlWordStop_str, {8, 2, 4}, kNotParsed, ERR_SET_VALUE, true},
    };
    return rows;
}

struct GetterRow {
    Getter get;
    int bytes;
};

constexpr std::array<GetterRow, 4> kGetters {{
    {&GetByteStop_str, 1},
    {&GetByteNoStop_str, 1},
    {&GetWordStop_str, 2},
    {&GetWordNoStop_str, 2},
}};

std::vector<std::string> tokens(const std::string& trace)
{
    std::vector<std::string> list;
    std::istringstream in(trace);
    for (std::string token; in >> token;)
        list.push_back(token);
    return list;
}

// The hexadecimal digits of a trace token without its start and stop marks.
std::string digitsOf(const std::string& token)
{
    std::string digits;
    for (const char c : token)
        if (c != '@' && c != 'S' && c != 'P')
            digits += c;
    return digits;
}

size_t tokensOf(const std::vector<int>& fields)
{
    size_t count = 0;
    for (const int width : fields)
        count += width == 4 ? 2 : 1;
    return count;
}

// The value text that sends what the trace holds, one number per field.
std::string textOf(const std::vector<std::string>& trace, const std::vector<int>& fields)
{
    std::string text;
    size_t next = 0;
    for (const int width : fields) {
        if (!text.empty())
            text += ' ';
        text += digitsOf(trace.at(next++));
        if (width == 4)
            text += digitsOf(trace.at(next++));
    }
    return text;
}

struct Behaviour {
    int board = 0;
    bool closed = false;
    // Byte calls that pass before the one that fails; -1 none fails.
    int failAfter = -1;
    bool failAll = false;
};

Behaviour behaviourOf(uint8_t bits)
{
    static constexpr int kBoards[] = {0, 0, 0, 0, 0, 1, 129, -1};
    Behaviour b;
    b.board = kBoards[bits & 7];
    b.closed = (bits & 8) != 0;
    const int fail = bits >> 4;
    b.failAfter = fail >= 4 && fail < 12 ? fail - 4 : -1;
    b.failAll = fail >= 12;
    return b;
}

void applyTo(chip_test::ChipBusBoard& bench, const Behaviour& b)
{
    bench.record().m_opened = b.closed ? 0 : 1;
    if (b.failAll)
        bench.bus.failAll();
    else if (b.failAfter >= 0)
        bench.bus.failNext(1, b.failAfter);
}

bool failsWithin(const Behaviour& b, size_t calls)
{
    return b.failAll || (b.failAfter >= 0 && static_cast<size_t>(b.failAfter) < calls);
}

size_t byteTokens(const std::vector<std::string>& trace)
{
    size_t count = 0;
    for (const std::string& token : trace)
        count += token.front() != '@' ? 1 : 0;
    return count;
}

bool reachesBus(const Behaviour& b)
{
    return b.board == 0 && !b.closed;
}

// The bytes an accepted value text sent; nothing when it was refused or failed.
std::optional<std::vector<std::string>> sentBy(const SetterRow& row, const Behaviour& b, const std::string& text)
{
    chip_test::ChipBusBoard bench;
    bench.record().m_acq_prop_used = 1;
    applyTo(bench, b);
    const int result = row.set(b.board, 0, text);
    const std::vector<std::string> trace = tokens(bench.bus.trace());
    if (result == row.parseFailure || result == ERR_BOARD_NOT_FOUND) {
        FUZZ_CHECK(trace.empty());
        return std::nullopt;
    }
    const bool channelOnly = row.fields.size() == 1 && row.fields.front() == 8;
    if (!reachesBus(b)) {
        // No byte reaches the bus of a board that is not there or not open; the channel
        // register of a closed board can still be written.
        FUZZ_CHECK(byteTokens(trace) == 0);
        FUZZ_CHECK(result != 0 || (channelOnly && b.board == 0));
        return std::nullopt;
    }
    if (result != 0) {
        // A refused channel word, or a failed byte with nothing after it.
        FUZZ_CHECK(result == (row.stepFailure != 0 ? row.stepFailure : ERR_SET_VALUE));
        FUZZ_CHECK(trace.empty() || trace.back().back() == '!');
        if (row.combined && b.failAll && !trace.empty())
            FUZZ_CHECK(bench.bus.byteCalls() == 11);
        return std::nullopt;
    }
    FUZZ_CHECK(!failsWithin(b, byteTokens(trace)) || row.combined);
    // The last attempt is the one that went through.
    const size_t count = tokensOf(row.fields);
    FUZZ_CHECK(trace.size() >= count);
    std::vector<std::string> sent(trace.end() - static_cast<std::ptrdiff_t>(count), trace.end());
    for (const std::string& token : sent)
        FUZZ_CHECK(token.find('!') == std::string::npos);
    FUZZ_CHECK(trace.size() == count || (row.combined && b.failAfter >= 0));
    return sent;
}

void checkSetter(const SetterRow& row, const Behaviour& b, const std::string& text)
{
    const std::optional<std::vector<std::string>> sent = sentBy(row, b, text);
    if (!sent)
        return;
    chip_test::ChipBusBoard again;
    again.record().m_acq_prop_used = 1;
    FUZZ_CHECK(row.set(0, 0, textOf(*sent, row.fields)) == 0);
    FUZZ_CHECK(tokens(again.bus.trace()) == *sent);
}

void checkGetter(const GetterRow& row, const Behaviour& b, uint8_t first, uint8_t second)
{
    chip_test::ChipBusBoard bench;
    bench.record().m_acq_prop_used = 1;
    applyTo(bench, b);
    bench.bus.answerReads({first, second});
    std::string answer = "kept";
    const int result = row.get(b.board, 0, answer);
    if (result != 0) {
        FUZZ_CHECK(result == ERR_GET_VALUE || result == ERR_BOARD_NOT_FOUND);
        FUZZ_CHECK(answer == "kept");
        FUZZ_CHECK(!reachesBus(b) || failsWithin(b, static_cast<size_t>(row.bytes)));
        return;
    }
    FUZZ_CHECK(reachesBus(b) && !failsWithin(b, static_cast<size_t>(row.bytes)));
    FUZZ_CHECK(answer == (row.bytes == 1 ? fmt::format("{:02X}", first) : fmt::format("{:02X}{:02X}", first, second)));
}

// A channel word that is taken reads back from the channel-select register.
void checkChannel(const Behaviour& b, const std::string& text)
{
    if (!reachesBus(b))
        return;
    chip_test::ChipBusBoard bench;
    bench.record().m_acq_prop_used = 1;
    applyTo(bench, b);
    if (SetI2CChannel_str(b.board, 0, text) != 0)
        return;
    const std::vector<std::string> trace = tokens(bench.bus.trace());
    FUZZ_CHECK(trace.size() == 1 && trace[0].size() == 9);
    std::string answer;
    FUZZ_CHECK(GetI2CChannel_str(b.board, 0, answer) == 0);
    FUZZ_CHECK(answer == trace[0].substr(1));
}

} // namespace fuzz_i2c_commands

QN_FUZZ_TARGET(i2c_commands)
{
    using namespace fuzz_i2c_commands;
    if (size < 4)
        return 0;
    const Behaviour behaviour = behaviourOf(data[1]);
    const std::string text(fuzz::textOf(data + 4, size - 4));
    const size_t pick = data[0] % (setters().size() + kGetters.size() + 1);
    if (pick < setters().size())
        checkSetter(setters()[pick], behaviour, text);
    else if (pick < setters().size() + kGetters.size())
        checkGetter(kGetters[pick - setters().size()], behaviour, data[2], data[3]);
    else
        checkChannel(behaviour, text);
    return 0;
}
