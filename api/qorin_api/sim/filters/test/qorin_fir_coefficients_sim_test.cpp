/*
 * Drives the FIR simulation through plain register writes and checks the stages it stores and the
 * XML it reports. A test sets up its boards first, then selects stages, picks a page and writes
 * coefficients through the 32-word window. Stage and page decide together where a word lands, and
 * the enable register decides what is reported as bypassed. The remaining tests cover reopening,
 * other board types and board numbers without a simulation.
 */
#include "filter_sim_test_support.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace fir_sim_test {

using Entry = sim::QorinFIRCoefficientsSim::Entry;

constexpr uint32_t window = 0x700;
constexpr uint32_t page = 0x780;
constexpr uint32_t select = 0x784;
constexpr uint32_t strobe = 0x788;
constexpr uint32_t enable = 0x78C;
constexpr uint32_t skipBase = 0x790;

class QorinFIRCoefficientsSimTest : public filter_test::FilterSimTest {
protected:
    // Needs setUpBoards to have run, because the pointer is dereferenced unchecked.
    sim::QorinFIRCoefficientsSim& fir() { return *system->getFIRSim(0); }
    std::string report(uint32_t mask = 0x3F)
    {
        return filter_test::report([&](pugi::xml_node node) { fir().exportState(node, mask); });
    }

    // The library's FIR loader for one channel: an empty stage is bypassed.
    void loadChannel(uint32_t channel, const std::vector<std::vector<uint32_t>>& stages, uint32_t skip)
    {
        // Starting from the current register value keeps the enable bits of the other channels.
        uint32_t enabled = read(enable);
        for (uint32_t s = 0; s < stages.size(); ++s) {
            // Select and enable share this bit order, six channels per stage: channel 1 in stage 2
            // is bit 13.
            const uint32_t bit = 1u << (channel + 6 * s);
            enabled = stages[s].empty() ? (enabled & ~bit) : (enabled | bit);
            write(select, bit);
            for (uint32_t p = 0; p < 4; ++p) {
                write(page, p);
                // The second condition stops at the end of a short stage. With 40 coefficients,
                // page 0 takes 32, page 1 takes 8, and pages 2 and 3 are only strobed.
                for (uint32_t w = 0; w < 32 && p * 32 + w < stages[s].size(); ++w)
                    write(window + 4 * w, stages[s][p * 32 + w]);
                write(strobe, 1);
                write(strobe, 0);
            }
        }
        write(enable, enabled);
        write(skipBase + 4 * channel, skip);
    }
};

// Consecutive values make a misplaced word visible in the report.
std::vector<uint32_t> coefficients(uint32_t count, uint32_t first)
{
    std::vector<uint32_t> values;
    for (uint32_t i = 0; i < count; ++i)
        values.push_back(first + i);
    return values;
}

// Covers a stage spanning two pages, an empty stage and a very short one. The text must match the
// stored report exactly, white space included.
TEST_F(QorinFIRCoefficientsSimTest, LoaderSequenceGivesTheReport)
{
    setUpBoards({TAT_86XX_LV_ACC});
    loadChannel(1, {coefficients(40, 0x1000), {}, coefficients(3, 0xFFFF0000)}, 0x00030002);

    std::ifstream golden(QN_FILTER_SIM_TEST_DATA "/fir_report_channel1.xml");
    ASSERT_TRUE(golden.good());
    std::ostringstream expected;
    expected << golden.rdbuf();
    EXPECT_EQ(report(), expected.str());
    EXPECT_EQ(report(0), expected.str()) << "every channel whatever the mask";
}

// Bit 8 is channel 2 + 6 * stage 1. Page 2 starts at entry 64 and 0x704 is the window's second
// word, so the value lands in entry 65. The first write sizes the stage to 128 entries, and the
// untouched ones keep offset and value 0.
TEST_F(QorinFIRCoefficientsSimTest, PageSelectsTheBlockOfTheWindow)
{
    setUpBoards({TAT_86XX_LV_ACC});
    write(select, 1u << 8); // stage 1 of channel 2
    write(page, 2);
    write(0x704, 0x55);

    const std::vector<Entry>& entries = fir().stage(2, 1);
    ASSERT_EQ(entries.size(), 128u);
    for (size_t k = 0; k < entries.size(); ++k)
        EXPECT_EQ(entries[k], (k == 65 ? Entry {0x704, 0x55} : Entry {})) << k;
    EXPECT_TRUE(fir().stage(2, 0).empty());
    EXPECT_TRUE(fir().stage(1, 1).empty());
}

// Bits 0, 7 and 17 stand for channel 0 stage 0, channel 1 stage 1 and channel 5 stage 2. One
// window write reaches all three, at entry 31 of page 0.
TEST_F(QorinFIRCoefficientsSimTest, DataWriteLoadsEverySelectedStage)
{
    setUpBoards({TAT_86XX_LV_ACC});
    write(0x700, 7);
    EXPECT_TRUE(fir().stage(0, 0).empty()) << "nothing selected";

    write(select, (1u << 0) | (1u << 7) | (1u << 17)); // before any page write: page 0
    write(0x77C, 0xAB);
    for (auto [channel, stage] : {std::pair {0u, 0u}, {1u, 1u}, {5u, 2u}}) {
        ASSERT_EQ(fir().stage(channel, stage).size(), 128u);
        EXPECT_EQ(fir().stage(channel, stage)[31], (Entry {0x77C, 0xAB}));
    }
}

// Page 3 with the last window word is entry 3 * 32 + 31 = 127, the end of the stage. Page 4 would
// start at entry 128. The status keeps its 0 because the exception leaves before the assignment.
TEST_F(QorinFIRCoefficientsSimTest, IndexPastTheStageRaises)
{
    setUpBoards({TAT_86XX_LV_ACC});
    write(select, 1);
    write(page, 3);
    write(0x77C, 1);
    EXPECT_EQ(fir().stage(0, 0)[127], (Entry {0x77C, 1}));

    write(page, 4);
    uint32_t status = 0;
    EXPECT_THROW(status = system->registerWrite(0, 1, 0x700, 0x99), std::out_of_range);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(read(0x700), 0x99u) << "the bank keeps the value";
}

// A set enable bit means Bypass 0. Bit 12 is channel 0 in stage 2, so only that stage changes.
TEST_F(QorinFIRCoefficientsSimTest, BypassUntilTheEnableRegisterIsWritten)
{
    setUpBoards({TAT_86XX_LV_ACC});
    const std::string before = report();
    EXPECT_EQ(before.find("Bypass=\"0\""), std::string::npos);
    EXPECT_NE(before.find("<Register Address=\"078C\">00000000</Register>"), std::string::npos);
    write(enable, 1u << 12);
    const std::string after = report();
    EXPECT_NE(after.find("<Register Address=\"078C\">00001000</Register>"), std::string::npos);
    EXPECT_NE(after.find("<FIRCoefficients Channel=\"0\">\n    <Stage Num=\"0\" Bypass=\"1\" />\n    <Stage Num=\"1\" "
                         "Bypass=\"1\" />\n    <Stage Num=\"2\" Bypass=\"0\" />"),
              std::string::npos);
}

// The selection outlives the reopening although the stages do not: the write to 0x704 loads stage
// 0 without a new select.
TEST_F(QorinFIRCoefficientsSimTest, ReopeningEmptiesTheStages)
{
    setUpBoards({TAT_86XX_LV_ACC});
    write(select, 1);
    write(0x700, 5);
    system->resetBoard(0);
    system->installTypeSpecificHooks(0);
    EXPECT_TRUE(fir().stage(0, 0).empty());
    write(0x704, 6);
    EXPECT_EQ(fir().stage(0, 0)[1], (Entry {0x704, 6}));
}

TEST_F(QorinFIRCoefficientsSimTest, OtherBoardTypesHaveNoCoefficientMemory)
{
    setUpBoards({TAT_73XX_ACC});
    write(select, 1);
    write(0x700, 5);
    write(enable, 1);
    EXPECT_EQ(report(), "<Report>\n  <Register Address=\"0000\">00000000</Register>\n</Report>\n");
    EXPECT_THROW(fir().stage(0, 0), std::out_of_range);
}

// Board 128 exists once setupExtraBoard has run, yet it gets no filter simulation, so callers must
// expect null even for a valid board.
TEST_F(QorinFIRCoefficientsSimTest, SystemAnswersOnlyForItsBoards)
{
    setUpBoards({TAT_86XX_LV_ACC});
    EXPECT_NE(system->getFIRSim(0), nullptr);
    EXPECT_EQ(system->getFIRSim(1), nullptr);
    EXPECT_EQ(system->getFIRSim(-1), nullptr);
    boards[128].type = TAT_86XX_LV_ACC;
    system->setupExtraBoard();
    ASSERT_NO_THROW(system->getBoardSim(128));
    EXPECT_EQ(system->getFIRSim(128), nullptr);
    EXPECT_EQ(system->getIIRSim(128), nullptr);
    EXPECT_EQ(system->getSubConfigSim(7), nullptr);
    EXPECT_EQ(system->getMCUModel(7), nullptr);
}

} // namespace fir_sim_test
