// Both 47XX analog-output models of the default configuration as a client reaches them through
// the exported interface: every output mode configured and updated, the words its settings
// give in the simulated board's registers, and the digital lines' bus enable and outputs.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/sim/qorin_system_sim.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace analog_output_sim_path_test {

constexpr int kCmdOpenBoard = 1;
constexpr int kCmdStartAcquisition = 4;
constexpr int kCmdStopAcquisition = 5;
constexpr int kCmdUpdateAll = 16;
constexpr int kCmdUpdateDi = 0x19;
constexpr int kCmdDiscretSet = 0x50;
constexpr int kCmdUpdateAoPattern = 0x53;
constexpr int kAllPatterns = 100000;
constexpr char kGeometryKeys[] = "driver/api/config/qorin_47xx_ao";

struct Setting {
    const char* item;
    const char* value;
};

class AnalogOutputSimulatedBoards : public ::testing::Test {
protected:
    void SetUp() override
    {
        int boards = 0;
        ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
        ASSERT_LT(boards, 0) << "simulated boards";
        count_ = -boards;
    }
    void TearDown() override { EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE); }

    // The open board of that base model; -1 when the configuration has none.
    int openBoardOf(uint32_t model) const
    {
        for (int b = 0; b < count_; ++b) {
            if (static_cast<uint32_t>(deviceTable().records.at(static_cast<size_t>(b)).m_base_model) == model)
                return KaLoSetParam_i32(b, kCmdOpenBoard, 0) == ERR_NONE ? b : -1;
        }
        return -1;
    }
    static int set(const std::string& target, const char* item, const char* value)
    {
        std::string t = target;
        std::string name = item;
        std::string text = value;
        return KaLoSetParamStruct_str(t.data(), name.data(), text.data());
    }
    static uint32_t reg(int board, uint32_t offset) { return BoardRegisterRead(board, 1, offset); }
    // The output channel generates the pattern ("PATTERN0".."PATTERN3").
    static void generate(int board, int channel, const char* pattern)
    {
        const std::string output = "BoardId" + std::to_string(board) + "/AI" + std::to_string(channel);
        ASSERT_EQ(set(output, "Mode", "FunctionGenerator"), ERR_NONE);
        ASSERT_EQ(set(output, "WaveForm", pattern), ERR_NONE);
    }

    // The pattern table emptied and the slot as the node starts, for the tests that follow.
    struct SlotRestored {
        const std::string& tables;
        const char* table;
        ~SlotRestored()
        {
            EXPECT_EQ(set(tables, table, ""), ERR_NONE);
            EXPECT_EQ(set(kGeometryKeys, "fgen_lut_length", "65536"), ERR_NONE);
        }
    };

    int count_ = 0;
    driver_test::DriverEnvironment env;
};

TEST_F(AnalogOutputSimulatedBoards, EveryOutputModeOfBothModelsIsConfiguredAndUpdated)
{
    const std::pair<const char*, std::vector<Setting>> modes[] = {
        {"MonitorOutput",
         {{"sourcechannel_a", "AI2"}, {"OutputValueType", "AVG"}, {"OutputValueWindowType", "Fixed"},
          {"OutputValueWindow", "1 ms"}}},
        {"MathOutput", {{"sourcechannel_a", "AI1"}, {"sourcechannel_b", "AI4"}, {"MathOperation", "Mult"}}},
        {"FunctionGenerator",
         {{"WaveForm", "Triangle"}, {"Symmetry", "25 %"}, {"Frequency", "1000 Hz"}, {"Amplitude", "5 V"},
          {"Offset", "-2.5 V"}}},
        {"ChannelSum", {{"Coefficient0", "0.5"}, {"Coefficient8", "2"}, {"OutputMode", "HighResolution"}}},
        {"ConstOutput", {{"sourcechannel_a", "CONST3"}}},
        {"FunctionGenerator", {{"WaveForm", "Square"}, {"DutyCycle", "25 %"}}},
        {"StreamOutput", {{"OutputMode", "HighResolution"}}},
        {"ModeOff", {}},
    };
    for (const auto& [model, channels] : {std::pair {0x0200000Du, 4}, std::pair {0x02000014u, 8}}) {
        SCOPED_TRACE(model);
        const int board = openBoardOf(model);
        ASSERT_GE(board, 0);
        EXPECT_EQ(deviceTable().records.at(static_cast<size_t>(board)).m_channel_counts.ai, channels);
        // Each mode on a channel of its own while there are channels; ModeOff never updates.
        for (int c = 0; c < channels && c < 7; ++c) {
            const std::string target = "BoardId" + std::to_string(board) + "/AI" + std::to_string(c);
            SCOPED_TRACE(target);
            EXPECT_EQ(set(target, "Used", "True"), ERR_NONE);
            EXPECT_EQ(set(target, "Mode", modes[c].first), ERR_NONE) << modes[c].first;
            for (const Setting& setting : modes[c].second)
                EXPECT_EQ(set(target, setting.item, setting.value), ERR_NONE) << setting.item;
        }
        EXPECT_EQ(KaLoSetParam_i32(board, kCmdUpdateAll, 0), ERR_NONE);
        EXPECT_EQ(reg(board, 0x540), 0xC0011388U) << "AO0 averages a fixed 1 ms";
        EXPECT_EQ(reg(board, 0x504), 0x4CU) << "AO1 multiplies AI1 and AI4";
        EXPECT_EQ(reg(board, 0xAF8) & 0xF00U, 0x100U) << "AO2 on the amplitude generator module";
        EXPECT_EQ(reg(board, 0x988), 0x7FFFFFU) << "AO2's 5 V of 10 V";
        EXPECT_EQ(reg(board, 0x9C8), 0xE00001U) << "AO2's -2.5 V offset";
        EXPECT_EQ(reg(board, 0x310) & 0x01000000U, 0x01000000U) << "AO3 on its high-resolution DAC";
        if (channels == 8) {
            EXPECT_EQ(reg(board, 0x510), 1U << 18) << "AO4 outputs constant 3";
            EXPECT_EQ(reg(board, 0x90), 0x1000U) << "AO6 streams 24-bit words";
        }
    }
}

TEST_F(AnalogOutputSimulatedBoards, DigitalLinesEnableTheirBusGroupAndDriveTheirOutput)
{
    const int board = openBoardOf(0x0200000D);
    ASSERT_GE(board, 0);
    const std::string line = "BoardId" + std::to_string(board) + "/Discret13";
    EXPECT_EQ(set(line, "Used", "True"), ERR_NONE);
    EXPECT_EQ(set(line, "mode", "DIO"), ERR_NONE);
    EXPECT_EQ(set(line, "direction", "output"), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(board, kCmdUpdateDi, 0), ERR_NONE);
    EXPECT_EQ(reg(board, 0x40A0), 2U) << "lines 8-15";
    EXPECT_EQ(KaLoSetParam_i32(board, kCmdDiscretSet, 13), ERR_NONE);
    EXPECT_EQ(reg(board, 0x40AC) & (1U << 17), 1U << 17);
}

std::string samplesText(size_t count, const char* sample)
{
    std::string text;
    for (size_t n = 0; n < count; ++n)
        text += std::string(n == 0 ? "" : ";") + sample;
    return text;
}

std::string get(const std::string& target, const char* item)
{
    std::vector<char> answer(1 << 20, '\0');
    EXPECT_EQ(KaLoGetParamStruct_str(target.c_str(), item, answer.data(), static_cast<uint32_t>(answer.size())), ERR_NONE)
        << target << " " << item;
    return answer.data();
}

// The samples i % 97 - 48, as a pattern table's text and as the 24-bit words its slot holds.
std::string patternText(size_t count)
{
    std::string text;
    for (size_t n = 0; n < count; ++n) {
        if (n != 0)
            text += ';';
        text += std::to_string(static_cast<int>(n % 97) - 48);
    }
    return text;
}
std::vector<uint32_t> patternWords(size_t count)
{
    std::vector<uint32_t> words;
    for (size_t n = 0; n < count; ++n)
        words.push_back(static_cast<uint32_t>(static_cast<int>(n % 97) - 48) & 0xFFFFFFU);
    return words;
}

// A table and the slot of the pattern memory, set in either order, play the table as soon as
// the slot holds it: a table the slot does not hold yet waits (the loads of its pattern and the
// update of every setting refused, the slot playing what it held), and a slot is not shrunk
// under a table the slot holds.
TEST_F(AnalogOutputSimulatedBoards, PatternTablesAndTheirSlotInEitherOrder)
{
    enum Step { Table, Key, Shrink, Load };
    constexpr size_t kOld = 10;
    const struct Row {
        const char* order;
        size_t table;
        uint32_t slotBytes;
        std::vector<Step> steps;
        std::vector<int> answers; // of the steps, then of the update of every setting, which loads the patterns
        size_t plays;             // samples at the base of the slot of PATTERN1 as it then is
    } rows[] = {
        {"key first", 20000, 0x20000, {Key, Table, Load}, {0, 0, 0, 0}, 20000},
        {"table first", 20000, 0x20000, {Table, Key, Load}, {0, 0, 0, 0}, 20000},
        {"table alone", 20000, 0x10000, {Table, Load}, {0, ERR_INTERNAL_ERROR, ERR_INTERNAL_ERROR}, kOld},
        {"table of the slot", 16384, 0x10000, {Table, Load}, {0, 0, 0}, 16384},
        {"key shrunk after", 20000, 0x20000, {Key, Table, Load, Shrink, Load}, {0, 0, 0, ERR_PARAM_INVALID, 0, 0}, 20000},
        {"key shrunk to the table", 16000, 0x20000, {Key, Table, Load, Shrink, Load}, {0, 0, 0, 0, 0, 0}, 16000},
        {"key shrunk before the load", 20000, 0x20000, {Key, Table, Shrink, Load}, {0, 0, ERR_PARAM_INVALID, 0, 0},
         20000},
    };
    const int board = openBoardOf(0x0200000D);
    ASSERT_GE(board, 0);
    const std::string tables = "BoardID" + std::to_string(board) + "/FGenProperties";
    const std::string key = kGeometryKeys;
    const SlotRestored restored {tables, "LookupCsv1"};
    generate(board, 0, "PATTERN1");
    const std::vector<uint32_t>& memory = sim::QorinSystemSim::instance()->getAOAmpGenSim(board)->lookUpTable();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.order);
        ASSERT_EQ(set(tables, "LookupCsv1", patternText(kOld).c_str()), ERR_NONE);
        ASSERT_EQ(set(key, "fgen_lut_length", "65536"), ERR_NONE);
        ASSERT_EQ(KaLoSetParam_i32(board, kCmdUpdateAoPattern, kAllPatterns), ERR_NONE);
        std::vector<int> answers;
        const std::string text = patternText(row.table);
        const std::string slot = std::to_string(row.slotBytes);
        for (const Step step : row.steps) {
            if (step == Table)
                answers.push_back(set(tables, "LookupCsv1", text.c_str()));
            else if (step == Key || step == Shrink)
                answers.push_back(set(key, "fgen_lut_length", step == Key ? slot.c_str() : "65536"));
            else
                answers.push_back(KaLoSetParam_i32(board, kCmdUpdateAoPattern, 1));
        }
        answers.push_back(KaLoSetParam_i32(board, kCmdUpdateAll, 0));
        EXPECT_EQ(answers, row.answers);
        EXPECT_EQ(KaLoSetParam_i32(board, kCmdStartAcquisition, 0), ERR_NONE);
        const uint32_t base = reg(board, 0xA20);
        EXPECT_EQ(base, (reg(board, 0xAF0) & 0xFFFFFFU) / 4) << "the second slot";
        EXPECT_EQ(reg(board, 0xA00), row.plays);
        ASSERT_LE(base + row.plays, memory.size());
        EXPECT_EQ(std::vector<uint32_t>(memory.begin() + base, memory.begin() + base + row.plays), patternWords(row.plays))
            << "the slot holds what plays";
        EXPECT_EQ(KaLoSetParam_i32(board, kCmdStopAcquisition, 0), ERR_NONE);
        EXPECT_EQ(get(tables, "LookupCsv1"), text) << "the table is held whatever the slot";
    }
}

// What the output channel plays: the memory's words from its pattern's base, as many as its
// pattern length.
std::vector<uint32_t> played(int board, int channel)
{
    const uint32_t base = BoardRegisterRead(board, 1, 0xA20 + 4 * static_cast<uint32_t>(channel));
    const uint32_t length = BoardRegisterRead(board, 1, 0xA00 + 4 * static_cast<uint32_t>(channel));
    const std::vector<uint32_t>& memory = sim::QorinSystemSim::instance()->getAOAmpGenSim(board)->lookUpTable();
    EXPECT_LE(size_t {base} + length, memory.size());
    if (size_t {base} + length > memory.size())
        return {};
    return {memory.begin() + base, memory.begin() + base + length};
}

// The node keeps its boards open from one client's session to the next, with every setting the
// session made: a table one session leaves waiting for a larger slot fails the load of all
// patterns and the update of every setting, which load the others, in that session and the
// next, until a table that fits or a slot grown to it ends the wait. It holds no slot from
// shrinking.
TEST_F(AnalogOutputSimulatedBoards, ATableLeftWaitingFailsTheLoadsUntilItFits)
{
    const int board = openBoardOf(0x0200000D);
    ASSERT_GE(board, 0);
    const std::string tables = "BoardID" + std::to_string(board) + "/FGenProperties";
    const std::string key = kGeometryKeys;
    const SlotRestored restoredOther {tables, "LookupCsv0"};
    const SlotRestored restored {tables, "LookupCsv3"};
    generate(board, 0, "PATTERN0");
    generate(board, 1, "PATTERN3");
    // The first session sets a table one sample past its slot beside one that fits, acquires and
    // leaves: the node stops the board's acquisition and keeps the board open.
    const std::string waiting = patternText(0x10000 / 4 + 1);
    ASSERT_EQ(set(tables, "LookupCsv3", waiting.c_str()), ERR_NONE);
    ASSERT_EQ(set(tables, "LookupCsv0", patternText(100).c_str()), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(board, kCmdUpdateAll, 0), ERR_INTERNAL_ERROR);
    EXPECT_EQ(KaLoSetParam_i32(board, kCmdUpdateAoPattern, kAllPatterns), ERR_INTERNAL_ERROR);
    EXPECT_EQ(played(board, 0), patternWords(100)) << "the others loaded";
    EXPECT_TRUE(played(board, 1).empty());
    ASSERT_EQ(KaLoSetParam_i32(board, kCmdStartAcquisition, 0), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(board, kCmdStopAcquisition, 0), ERR_NONE);

    // The next session opens the board again and finds the table as the first left it.
    EXPECT_EQ(KaLoSetParam_i32(board, kCmdOpenBoard, 0), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(board, kCmdUpdateAll, 0), ERR_INTERNAL_ERROR);
    EXPECT_EQ(KaLoSetParam_i32(board, kCmdUpdateAoPattern, kAllPatterns), ERR_INTERNAL_ERROR);
    EXPECT_EQ(KaLoSetParam_i32(board, kCmdUpdateAoPattern, 3), ERR_INTERNAL_ERROR) << "its own load";
    EXPECT_EQ(KaLoSetParam_i32(board, kCmdUpdateAoPattern, 0), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(board, kCmdStartAcquisition, 0), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(board, kCmdStopAcquisition, 0), ERR_NONE);
    EXPECT_EQ(set(key, "fgen_lut_length", "32768"), ERR_NONE) << "the waiting table holds no slot";
    EXPECT_EQ(KaLoSetParam_i32(board, kCmdUpdateAll, 0), ERR_INTERNAL_ERROR);
    EXPECT_EQ(played(board, 0), patternWords(100));

    // A table that fits ends the wait; set past the slot again, it waits again.
    ASSERT_EQ(set(tables, "LookupCsv3", patternText(50).c_str()), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(board, kCmdUpdateAll, 0), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(board, kCmdUpdateAoPattern, kAllPatterns), ERR_NONE);
    EXPECT_EQ(played(board, 1), patternWords(50));
    ASSERT_EQ(set(tables, "LookupCsv3", waiting.c_str()), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(board, kCmdUpdateAll, 0), ERR_INTERNAL_ERROR);
    EXPECT_EQ(played(board, 1), patternWords(50)) << "the slot plays what it held";

    // A slot grown to it ends the wait too, and a channel on its pattern plays it.
    EXPECT_EQ(set(key, "fgen_lut_length", "65540"), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(board, kCmdUpdateAll, 0), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(board, kCmdUpdateAoPattern, kAllPatterns), ERR_NONE);
    EXPECT_EQ(reg(board, 0xA24), 3U * (65540U / 4));
    EXPECT_EQ(played(board, 1), patternWords(0x10000 / 4 + 1));
    EXPECT_EQ(played(board, 0), patternWords(100));
    EXPECT_EQ(set(key, "fgen_lut_length", "65536"), ERR_PARAM_INVALID) << "now its slot holds it";
}

// Once a load lays the slots out anew, a pattern plays only what a load in that layout wrote: a
// pattern loaded before plays nothing until it is loaded again, while the slots it played from
// hold another pattern's samples.
TEST_F(AnalogOutputSimulatedBoards, NoPatternPlaysAnotherPatternsSamplesAfterARelayout)
{
    const int board = openBoardOf(0x0200000D);
    ASSERT_GE(board, 0);
    const std::string tables = "BoardID" + std::to_string(board) + "/FGenProperties";
    const std::string key = kGeometryKeys;
    const SlotRestored restoredFirst {tables, "LookupCsv1"};
    const SlotRestored restoredSecond {tables, "LookupCsv2"};
    generate(board, 0, "PATTERN1");
    generate(board, 1, "PATTERN2");
    const std::string second = samplesText(100, "7");
    const std::vector<uint32_t> secondWords(100, 7);

    ASSERT_EQ(set(key, "fgen_lut_length", "65536"), ERR_NONE);
    ASSERT_EQ(set(tables, "LookupCsv1", patternText(100).c_str()), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(board, kCmdUpdateAoPattern, 1), ERR_NONE);
    EXPECT_EQ(played(board, 0), patternWords(100));
    ASSERT_EQ(set(tables, "LookupCsv1", patternText(20000).c_str()), ERR_NONE) << "waits for a larger slot";
    ASSERT_EQ(set(key, "fgen_lut_length", "32768"), ERR_NONE);
    ASSERT_EQ(set(tables, "LookupCsv2", second.c_str()), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(board, kCmdUpdateAoPattern, 2), ERR_NONE);
    EXPECT_EQ(reg(board, 0xA24), 2U * 32768 / 4) << "where pattern 1 was loaded";
    EXPECT_EQ(played(board, 1), secondWords);
    EXPECT_TRUE(played(board, 0).empty()) << "pattern 1 stops at once";

    ASSERT_EQ(set(key, "fgen_lut_length", "65536"), ERR_NONE);
    for (const int command : {kCmdUpdateAll, kCmdUpdateAoPattern}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(KaLoSetParam_i32(board, command, command == kCmdUpdateAll ? 0 : kAllPatterns), ERR_INTERNAL_ERROR)
            << "pattern 1 still waits";
        EXPECT_TRUE(played(board, 0).empty()) << "not loaded in this layout";
        EXPECT_EQ(played(board, 1), secondWords);
    }
    ASSERT_EQ(set(tables, "LookupCsv1", patternText(100).c_str()), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(board, kCmdUpdateAll, 0), ERR_NONE);
    EXPECT_EQ(played(board, 0), patternWords(100));
    EXPECT_EQ(played(board, 1), secondWords);
}

// The simulated board's geometry keys take what its register holds and the pattern updates
// can play, and nothing else: a length of 0 or 1 left by a client is refused, the key as it was.
TEST_F(AnalogOutputSimulatedBoards, GeometryKeysStayWithinTheRegisters)
{
    const int board = openBoardOf(0x0200000D);
    ASSERT_GE(board, 0);
    const std::string keys = "driver/api/config/qorin_47xx_ao";
    for (const char* refused : {"0", "1", "16777216", "-65536"})
        EXPECT_EQ(set(keys, "fgen_lut_length", refused), ERR_PARAM_INVALID) << refused;
    for (const char* refused : {"49", "16", "255"})
        EXPECT_EQ(set(keys, "fgen_phase_width", refused), ERR_PARAM_INVALID) << refused;
    EXPECT_EQ(get(keys, "fgen_lut_length"), "65536");
    EXPECT_EQ(get(keys, "fgen_phase_width"), "48");
    EXPECT_EQ(KaLoSetParam_i32(board, kCmdUpdateAll, 0), ERR_NONE);

    // Slots of twice the size take twice the table.
    ASSERT_EQ(set(keys, "fgen_lut_length", "131072"), ERR_NONE);
    EXPECT_EQ(reg(board, 0xAF0), 0x30020000U);
    const std::string tables = "BoardID" + std::to_string(board) + "/FGenProperties";
    EXPECT_EQ(set(tables, "LookupCsv3", samplesText(0x20000 / 4, "5").c_str()), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(board, kCmdUpdateAll, 0), ERR_NONE);
    EXPECT_EQ(set(tables, "LookupCsv3", ""), ERR_NONE);
    EXPECT_EQ(set(keys, "fgen_lut_length", "65536"), ERR_NONE);
}

} // namespace analog_output_sim_path_test
