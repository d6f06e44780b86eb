/*
 * Checks how the used channels of a PELTRA board and their sample-rate dividers become a block of
 * sub-scans, with a place for the samples in each. The tests fill a device record, let update()
 * rebuild the descriptor from the board and compare the places per channel with worked-out ones;
 * others ask subScanCount() or addDiscreteEntries() directly. Entry offsets and sizes are in bits,
 * while getScanSize() is in bytes. A block that is zero or refused leaves no entries, and the
 * fixture with the log counts the lines such builds write.
 */
#include "qorin_api/testing/board_plugin_table.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/top_level_api/boards/PELTRA/peltra_board_family.h"
#include "qorin_api/top_level_api/boards/PELTRA/scandescriptor_tirvo.h"
#include "qorin_api/top_level_api/scandescriptor/scan_descriptor_factory.h"
#include "qorin_api/top_level_api/scandescriptor/test/layout_fixture.h"

#include <algorithm>

namespace scan_layout_test::scan_layouts_tirvo_test {

using ScanDescriptorTIRVOLayout = LayoutFixture;

// The layout with the developer log written to a file of its own.
class ScanDescriptorTIRVOLog : public LayoutFixture {
protected:
    void SetUp() override { log_test::setUp("", 0, devLog, 0); }

    // Counts lines, not occurrences, and reads the file again at each call, so the result adds up
    // over all builds of a test so far.
    size_t linesWith(const std::string& text) const
    {
        const std::vector<std::string> lines = log_test::messages(devLog);
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }

    // Has to stay declared ahead of devLog: members are initialised in declaration order, and the
    // path is built from env.dir.
    log_test::LogEnvironment env;
    std::filesystem::path devLog = env.dir / "dev.log";
};

// The layout of the archetype's row: the main stream only.
TEST(CreateScanDescriptors, ThePeltraRowGivesItsLayoutToTheMainStream)
{
    qn_testing::ScopedBoardPlugins plugins {{peltra_board::boardFamily()}};
    const auto descriptors = createScanDescriptors(TAT_PELTRA);
    ASSERT_NE(descriptors[0], nullptr);
    EXPECT_EQ(descriptors[0]->getDescriptorType(), 3);
    EXPECT_EQ(descriptors[0]->getBufferDirection(), 0);
    // No update() has run on the new descriptor, so it has a type and a direction but no size or
    // entries yet.
    EXPECT_EQ(descriptors[0]->getScanSize(), 0U);
    EXPECT_TRUE(descriptors[0]->getEntries().empty());
    EXPECT_EQ(descriptors[1], nullptr);
}

// Two 24-bit samples follow each other without a gap and end at bit 48, which is 6 bytes. The scan
// is then filled up to whole 32-bit words, hence 8.
TEST_F(ScanDescriptorTIRVOLayout, WithoutDividersOneScanOnAWordBoundary)
{
    counts(2, 0, 0, 0);
    resolutionAI(24);
    useAI({0, 1});
    ScanDescriptorTIRVO d(0);
    EXPECT_EQ(d.update(board), 0);
    EXPECT_EQ(placesOf(d, "AI0"), (Places {{0, 24}}));
    EXPECT_EQ(placesOf(d, "AI1"), (Places {{24, 24}}));
    EXPECT_EQ(d.getScanSize(), 8U);
}

// AI0 with divider 1 is in both sub-scans, AI1 with divider 2 only in the first. Sub-scan 1 takes
// bits 0 to 63 and sub-scan 2 starts at 64 with AI0 alone, so the block ends at bit 96, or 12
// bytes.
TEST_F(ScanDescriptorTIRVOLayout, SubScansHoldTheChannelsWhoseTurnItIs)
{
    counts(2, 0, 0, 0);
    resolutionAI(32);
    useAI({0}, 1);
    useAI({1}, 2);
    ScanDescriptorTIRVO d(0);
    d.update(board);
    EXPECT_EQ(placesOf(d, "AI0"), (Places {{0, 32}, {64, 32}}));
    EXPECT_EQ(placesOf(d, "AI1"), (Places {{32, 32}}));
    EXPECT_EQ(d.getScanSize(), 12U);
}

// Two special results must stay apart: 0 when a divider is zero, and nullopt when the block
// exceeds 10000 sub-scans. The bound itself is allowed, so 10000 passes while 10001 and 100 with
// 101 (10100) do not. The sign of a divider does not count: -2 and 3 give 6.
TEST_F(ScanDescriptorTIRVOLayout, BlockLengthIsTheLeastCommonMultipleOfTheDividersInUse)
{
    struct Case {
        std::vector<int32_t> dividers;
        std::optional<int64_t> n;
    };
    const Case cases[] = {
        {{}, 1},
        {{kParamNotUsed, kParamNotUsed}, 1},
        {{2, 3, 4}, 12},
        {{-2, 3}, 6},
        {{20, 25}, 100},
        {{5, 0, 10}, 0},
        {{1, 5, 10, 20, 25, 50, 100}, 100},
        {{97, 99, 101}, std::nullopt}, // 969,903 sub-scans: refused
        {{100, 100}, 100},
        {{10000}, 10000},
        {{10001}, std::nullopt},
        {{100, 101}, std::nullopt},
        {{2147483647, -2147483647 - 1}, std::nullopt},
    };
    for (const Case& c : cases) {
        QorinDeviceRecord r;
        // The channel count follows the list, so the empty list means a board without analog
        // inputs, whose block is 1. Negative dividers go through an unsigned field below and have
        // to be read back as signed.
        r.m_channel_counts.ai = static_cast<int32_t>(c.dividers.size());
        for (size_t i = 0; i < c.dividers.size(); ++i)
            r.m_ai_channels[i] = usedAiChannel(0, static_cast<uint32_t>(c.dividers[i]));
        EXPECT_EQ(ScanDescriptorTIRVO::subScanCount(r), c.n) << ::testing::PrintToString(c.dividers);
    }
}

TEST_F(ScanDescriptorTIRVOLayout, OnlyUsedChannelsAndTheFirstBoardCounterSetTheBlock)
{
    counts(2, 1, 2, 1);
    useAI({0});
    record.m_ai_channels[1].SampleRateDivider = 7;     // not used
    record.m_counter_channels[0].sampleRateDivider = 9; // not used
    // This counter is used, yet its divider 3 does not enter the block, because only board counter
    // 0 is looked at.
    record.m_board_counters[1] = {.used = 1, .sampleRateDivider = 3};
    record.m_di_channels[0].sampleRateDivider = 11; // not used
    EXPECT_EQ(ScanDescriptorTIRVO::subScanCount(record), 1);

    // A sub-counter in use brings its divider in even where the counter itself is not used: the
    // least common multiple of 5, 2 and 4 is 20.
    record.m_board_counters[0] = {.subCounterUsed = 1, .sampleRateDivider = 5};
    record.m_counter_channels[0].subCounterUsed = 1;
    record.m_counter_channels[0].sampleRateDivider = 2;
    useDI({0}, 4);
    EXPECT_EQ(ScanDescriptorTIRVO::subScanCount(record), 20);
}

TEST_F(ScanDescriptorTIRVOLog, RefusedOrZeroBlockLeavesAnEmptyLayout)
{
    counts(3, 0, 0, 0);
    resolutionAI(32);
    useAI({0}, 5);
    useAI({1});
    ScanDescriptorTIRVO d(0);
    d.update(board);
    ASSERT_EQ(d.getScanSize(), 24U) << "AI0 and AI1, then four times AI1";

    // AI0 and AI1 keep their dividers 5 and 1, but a single zero empties the whole layout,
    // including the 24 bytes built before. update() still returns 0, so only the size and the
    // entries show it.
    useAI({2}, 0);
    EXPECT_EQ(d.update(board), 0);
    EXPECT_TRUE(d.getEntries().empty());
    EXPECT_EQ(d.getScanSize(), 0U);

    useAI({0}, 97);
    useAI({1}, 99);
    useAI({2}, 101);
    EXPECT_EQ(d.update(board), 0);
    EXPECT_TRUE(d.getEntries().empty());
    EXPECT_EQ(d.getScanSize(), 0U);
    // The log covers all three builds. The first, with dividers 5 and 1, adds no such line, and
    // the last names AI0 only, although 99 and 101 are just as unknown.
    EXPECT_EQ(linesWith("does not know"), 2U) << "one line per build: the 0 of AI2, then the 97 of AI0";
    EXPECT_EQ(linesWith("AI2 has the sample-rate divider 0"), 1U);
    EXPECT_EQ(linesWith("AI0 has the sample-rate divider 97"), 1U);
    EXPECT_EQ(linesWith("more than 10000 scans"), 1U);
}

TEST_F(ScanDescriptorTIRVOLog, CodedDividersAreNotReported)
{
    counts(2, 0, 0, 0);
    resolutionAI(16);
    useAI({0}, 20);
    useAI({1}, 25);
    ScanDescriptorTIRVO d(0);
    d.update(board);
    EXPECT_EQ(linesWith("does not know"), 0U);
    // In 100 sub-scans, divider 20 gives 5 samples and divider 25 gives 4. Both share sub-scan 1,
    // where two 16-bit samples fill one word, so the nine samples need eight words.
    EXPECT_EQ(d.at("AI0").size(), 5U);
    EXPECT_EQ(d.at("AI1").size(), 4U);
    // Of the 100 sub-scans, eight hold a sample (k = 1, 21, 26, 41, 51, 61, 76, 81), one word
    // each; the others take no space.
    EXPECT_EQ(d.getScanSize(), 32U);
}

// The sub-channels of all sub-scans hang on the first CNT0 node, and the last number of each child
// is its sub-scan counted from 0. A sub-word holds 28 + 3 bits, so bit 63 stays free and AI0
// starts at 64.
TEST_F(ScanDescriptorTIRVOLayout, CounterSubChannelsPerSubScanOnTheFirstNode)
{
    counts(1, 1, 0, 0);
    resolutionAI(32);
    useAI({0}, 2);
    record.m_counter_channels[0] = {.used = 1, .subCounterUsed = 1, .sampleRateDivider = 1};
    ScanDescriptorTIRVO d(0);
    d.update(board);
    // Sub-scan 1: CNT0 0-63, AI0 64-95; sub-scan 2 from 96: CNT0 96-159.
    EXPECT_EQ(placesOf(d, "CNT0"), (Places {{0, 32}, {96, 32}}));
    EXPECT_EQ(childrenOf(d, "CNT0"),
              (Children {{CounterSub, 32, 28, 0}, {CounterSubA, 60, 1, 0}, {CounterSubB, 61, 1, 0},
                         {CounterSubZ, 62, 1, 0}, {CounterSub, 128, 28, 1}, {CounterSubA, 156, 1, 1},
                         {CounterSubB, 157, 1, 1}, {CounterSubZ, 158, 1, 1}}));
    EXPECT_TRUE(d.at("CNT0")[1].getChildren().empty());
    EXPECT_EQ(d.getScanSize(), 20U);

    // The CNT0 node stays with size 0, since it has to carry the sub-channels. With AI0 off, its
    // divider 2 no longer counts, so one sub-scan is left and four children instead of eight.
    record.m_counter_channels[0].used = 0; // sub-channels only
    record.m_ai_channels[0].Used = 0;
    d.update(board);
    EXPECT_EQ(placesOf(d, "CNT0"), (Places {{0, 0}}));
    EXPECT_EQ(childrenOf(d, "CNT0").size(), 4U);
}

// The counter and its sub-word take 32 bits each, so AI0 starts at 64. It ends at bit 80, which
// fills up to three words, or 12 bytes.
TEST_F(ScanDescriptorTIRVOLayout, BoardCountersComeFirstWithOneSubWord)
{
    counts(1, 0, 1, 0);
    resolutionAI(16);
    useAI({0});
    record.m_board_counters[0] = {.used = 1, .subCounterUsed = 1};
    ScanDescriptorTIRVO d(0);
    d.update(board);
    EXPECT_EQ(placesOf(d, "BoardCNT0"), (Places {{0, 32}}));
    EXPECT_EQ(childrenOf(d, "BoardCNT0"), (Children {{BoardCounterSub, 32, 32, 0}}));
    EXPECT_EQ(placesOf(d, "AI0"), (Places {{64, 16}}));
    EXPECT_EQ(d.getScanSize(), 12U);
}

TEST_F(ScanDescriptorTIRVOLayout, InputBitsPerGroup)
{
    counts(0, 0, 0, 16);
    ScanDescriptorTIRVO d(0);
    struct Case {
        std::vector<int> inputs;
        Places places; // in input order
        uint32_t end;
    };
    // An input sits at the start of its group of eight plus its number modulo 8, and a group
    // without used inputs takes no space: input 12 lands on 104 when 0 to 7 are unused, while
    // input 9 behind input 0 lands on 109. The end is no plain "last bit plus one": inputs 0 and 9
    // end at 112.
    const Case cases[] = {
        {{0, 9}, {{100, 1}, {109, 1}}, 112},
        {{12, 13}, {{104, 1}, {105, 1}}, 108},
        {{7}, {{107, 1}}, 108},
        {{1, 8, 15}, {{101, 1}, {108, 1}, {115, 1}}, 120},
        {{}, {}, 100},
    };
    for (const Case& c : cases) {
        // The record outlives the cases, so the inputs of the case before must be cleared first.
        for (auto& input : record.m_di_channels)
            input.used = 0;
        for (int input : c.inputs)
            record.m_di_channels.at(static_cast<size_t>(input)).used = 1;
        ScanEntryMap group;
        EXPECT_EQ(d.addDiscreteEntries(board, 1, 100, group), c.end) << ::testing::PrintToString(c.inputs);
        Places places;
        for (int input : c.inputs) {
            const ScanDescriptorData& node = group.at("Discret" + std::to_string(input)).front();
            places.emplace_back(node.getOffset(), node.getSize());
        }
        EXPECT_EQ(places, c.places) << ::testing::PrintToString(c.inputs);
    }
}

} // namespace scan_layout_test::scan_layouts_tirvo_test
