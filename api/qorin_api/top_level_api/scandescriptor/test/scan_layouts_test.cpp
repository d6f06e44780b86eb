#include "qorin_api/top_level_api/scandescriptor/scan_descriptor_factory.h"
#include "qorin_api/top_level_api/scandescriptor/scandescriptor_avalon.h"
#include "qorin_api/top_level_api/scandescriptor/scandescriptor_can_fd.h"
#include "qorin_api/top_level_api/scandescriptor/scandescriptor_cyclone3.h"
#include "qorin_api/top_level_api/scandescriptor/scandescriptor_qorin_ao_out.h"
#include "qorin_api/top_level_api/scandescriptor/test/layout_fixture.h"

#include <set>
#include <stdexcept>

namespace scan_layout_test::scan_layouts_test {

TEST(CreateScanDescriptors, ByBoardType)
{
    struct Case {
        int type;
        int type0; // -1: no descriptor
        int type1;
    };
    const Case cases[] = {
        {TAT_UNKNOWN, -1, -1}, {TAT_CTRL, -1, -1},      {23, -1, -1},         {TAT_5138_LV, 0, -1},
        {TAT_TIMING, 0, -1},   {TAT_DI39, 0, -1},       {TAT_7324_DLV, 1, -1}, {TAT_95XX_POWER, 1, -1},
        {TAT_86XX_LV_ACC, 1, -1}, {TAT_47XX_AO, 1, 2},  {TAT_CAN_FD, 4, -1},
    };
    for (const Case& c : cases) {
        const auto descriptors = createScanDescriptors(c.type);
        const int types[] = {c.type0, c.type1};
        for (size_t n = 0; n < 2; ++n) {
            if (types[n] < 0) {
                EXPECT_EQ(descriptors[n], nullptr) << c.type << "/" << n;
                continue;
            }
            ASSERT_NE(descriptors[n], nullptr) << c.type << "/" << n;
            EXPECT_EQ(descriptors[n]->getDescriptorType(), types[n]) << c.type;
            EXPECT_EQ(descriptors[n]->getBufferDirection(), static_cast<int>(n)) << c.type;
            EXPECT_EQ(descriptors[n]->getScanSize(), 0U);
            EXPECT_TRUE(descriptors[n]->getEntries().empty());
        }
    }
}

// Every archetype with a layout appears once; the controller and the unknown type have none.
TEST(CreateScanDescriptors, TableNamesEachTypeOnce)
{
    std::set<int> types;
    for (const ScanDescriptorRow& row : kScanDescriptorTable) {
        EXPECT_TRUE(types.insert(row.boardType).second) << row.boardType;
        EXPECT_NE(row.slot0, ScanLayoutKind::None) << row.boardType;
    }
    EXPECT_EQ(types.size() + 2, kQorinBoardTypeNames.size());
    EXPECT_EQ(types.count(TAT_CTRL), 0U);
    EXPECT_EQ(types.count(TAT_UNKNOWN), 0U);
}

using ScanDescriptorBaseOps = LayoutFixture;

TEST_F(ScanDescriptorBaseOps, ClearKeepsSizeAndLookupsAreExact)
{
    counts(11, 1, 1, 1);
    resolutionAI(32);
    useAI({0, 1, 2, 10});
    record.m_counter_channels[0].used = 1;
    record.m_board_counters[0].used = 1;
    useDI({0});
    configuration(7, 4);
    ScanDescriptorAvalon d(0, 0);
    ASSERT_EQ(d.update(board), 0);
    EXPECT_EQ(namesOf(d), (std::vector<std::string> {"AI0", "AI1", "AI10", "AI2", "BoardCNT0", "CNT0", "Discret0"}));

    record.m_ai_channels[1].Used = 0;
    ASSERT_EQ(d.update(board), 0);
    EXPECT_FALSE(d.contains("AI1")) << "a channel switched off disappears";
    EXPECT_TRUE(d.contains("AI10"));
    EXPECT_THROW(
        {
            try {
                d.at("AI1");
            } catch (const std::out_of_range& e) {
                EXPECT_STREQ(e.what(), "map::at");
                throw;
            }
        },
        std::out_of_range);

    d.clear();
    EXPECT_TRUE(d.getEntries().empty());
    EXPECT_EQ(d.getScanSize(), 28U) << "clear keeps the size of the last build";
}

using ScanDescriptorCyclone3Layout = LayoutFixture;

TEST_F(ScanDescriptorCyclone3Layout, AnalogSamplesAndTheWordTheCountersStartOn)
{
    struct Case {
        const char* what;
        uint32_t width;
        int channels;
        std::vector<int> used;
        std::vector<uint32_t> offsets; // of the used channels, in order
        uint32_t counterAt;
    };
    const Case cases[] = {
        {"16-bit pairs fill one word each", 16, 4, {0, 3}, {0, 48}, 64},
        {"a pair without a used channel takes no space", 16, 4, {1}, {16}, 32},
        {"odd count: the last channel and the empty half after it", 16, 3, {1, 2}, {16, 32}, 64},
        {"24 bits in the upper three bytes of a word", 24, 3, {0, 2}, {8, 40}, 64},
        {"32 bits, a word each", 32, 2, {1}, {0}, 32},
        {"other widths: a word each, size as given", 12, 3, {0, 2}, {0, 32}, 64},
    };
    ScanDescriptorCyclone3 d(0);
    for (const Case& c : cases) {
        record.m_ai_channels = {};
        counts(c.channels, 1, 0, 0);
        resolutionAI(c.width);
        for (int channel : c.used)
            useAI({channel});
        record.m_counter_channels[0].used = 1;
        d.update(board);
        for (size_t i = 0; i < c.used.size(); ++i) {
            EXPECT_EQ(placesOf(d, "AI" + std::to_string(c.used[i])), (Places {{c.offsets[i], c.width}})) << c.what;
        }
        EXPECT_EQ(placesOf(d, "CNT0"), (Places {{c.counterAt, 32}})) << c.what;
        EXPECT_EQ(d.getEntries().size(), c.used.size() + 1) << c.what;
    }
}

TEST_F(ScanDescriptorCyclone3Layout, CountersThenBoardCountersThenInputBits)
{
    counts(0, 1, 1, 8);
    record.m_counter_channels[0] = {.used = 1, .subCounterUsed = 1};
    record.m_board_counters[0].used = 1;
    ScanDescriptorCyclone3 d(0);
    d.update(board);
    EXPECT_EQ(placesOf(d, "CNT0"), (Places {{0, 32}}));
    EXPECT_EQ(childrenOf(d, "CNT0"),
              (Children {{CounterSub, 32, 28, 0}, {CounterSubA, 60, 1, 0}, {CounterSubB, 61, 1, 0},
                         {CounterSubZ, 62, 1, 0}}));
    EXPECT_EQ(placesOf(d, "BoardCNT0"), (Places {{64, 32}}));

    // Each input on the bit of its number, after one counter value word.
    record.m_counter_channels[0].subCounterUsed = 0;
    record.m_board_counters[0].used = 0;
    useDI({1, 5});
    d.update(board);
    EXPECT_EQ(placesOf(d, "Discret1"), (Places {{33, 1}}));
    EXPECT_EQ(placesOf(d, "Discret5"), (Places {{37, 1}}));
}

TEST_F(ScanDescriptorCyclone3Layout, ScanSizeIsTheChannelConfigurationAsWritten)
{
    counts(1, 0, 0, 0);
    resolutionAI(32);
    useAI({0});
    configuration(13, 1);
    ScanDescriptorCyclone3 d(0);
    d.update(board);
    EXPECT_EQ(d.getScanSize(), 13U);
}

using ScanDescriptorAvalonLayout = LayoutFixture;

TEST_F(ScanDescriptorAvalonLayout, BackToBackWithCounterOnlyCarryingSubChannels)
{
    counts(2, 1, 0, 0);
    resolutionAI(24);
    useAI({0, 1});
    record.m_counter_channels[0].subCounterUsed = 1;
    configuration(13, 1);
    ScanDescriptorAvalon d(0, 0);
    d.update(board);
    EXPECT_EQ(placesOf(d, "AI0"), (Places {{0, 24}}));
    EXPECT_EQ(placesOf(d, "AI1"), (Places {{24, 24}}));
    EXPECT_EQ(placesOf(d, "CNT0"), (Places {{0, 0}}));
    EXPECT_TRUE(d.at("CNT0").front().isValid());
    EXPECT_EQ(childrenOf(d, "CNT0"),
              (Children {{CounterSub, 48, 28, 0}, {CounterSubA, 76, 1, 0}, {CounterSubB, 77, 1, 0},
                         {CounterSubZ, 78, 1, 0}}));
    EXPECT_EQ(d.getScanSize(), 16U) << "the configuration's 13 bytes in whole words";

    resolutionAI(20); // no advance for other widths
    d.update(board);
    EXPECT_EQ(placesOf(d, "AI1"), (Places {{0, 20}}));
}

TEST_F(ScanDescriptorAvalonLayout, InputsTakeOnlyTheBytesOfGroupsInUse)
{
    counts(0, 0, 0, 16);
    useDI({3, 12});
    ScanDescriptorAvalon d(0, 8);
    ScanEntryMap group;
    EXPECT_EQ(d.addDiscreteEntries(board, 96, group), 112U);
    EXPECT_EQ(group.at("Discret3").front().getOffset(), 99U);
    EXPECT_EQ(group.at("Discret12").front().getOffset(), 108U) << "second byte, bit 4";
    EXPECT_EQ(group.size(), 2U);

    // Board counters follow the counters; the inputs follow without alignment.
    counts(0, 1, 1, 16);
    record.m_counter_channels[0].used = 1;
    record.m_board_counters[0] = {.used = 1, .subCounterUsed = 1};
    d.update(board);
    EXPECT_EQ(placesOf(d, "BoardCNT0"), (Places {{32, 32}}));
    EXPECT_EQ(childrenOf(d, "BoardCNT0"), (Children {{BoardCounterSub, 64, 32, 0}}));
    EXPECT_EQ(placesOf(d, "Discret3"), (Places {{99, 1}}));
}

using ScanDescriptorAnalogOut1Layout = LayoutFixture;

TEST_F(ScanDescriptorAnalogOut1Layout, ListsOnlyStreamOutputChannels)
{
    counts(3, 1, 0, 4);
    record.m_sample_rates[1].resolution = 16;
    record.m_ai_channels[0] = usedAiChannel(56, static_cast<uint32_t>(kParamNotUsed));
    record.m_ai_channels[1] = usedAiChannel(52, static_cast<uint32_t>(kParamNotUsed));
    record.m_ai_channels[2] = usedAiChannel(56, static_cast<uint32_t>(kParamNotUsed));
    record.m_counter_channels[0].used = 1;
    useDI({0});
    ScanDescriptorAnalogOut1 d(1);
    d.update(board);
    EXPECT_EQ(namesOf(d), (std::vector<std::string> {"AI0", "AI2"}));
    EXPECT_EQ(placesOf(d, "AI0"), (Places {{0, 16}}));
    EXPECT_EQ(placesOf(d, "AI2"), (Places {{16, 16}}));
    EXPECT_EQ(d.getScanSize(), 8U);

    counts(0, 0, 0, 0);
    d.update(board);
    EXPECT_EQ(d.getScanSize(), 0U);
}

using ScanDescriptorCanFdLayout = LayoutFixture;

TEST_F(ScanDescriptorCanFdLayout, BoardCounterThenInputBytes)
{
    counts(2, 1, 1, 16);
    resolutionAI(32);
    useAI({0}); // the board streams no analog samples
    record.m_counter_channels[0].used = 1;
    record.m_board_counters[0] = {.used = 1, .subCounterUsed = 1};
    useDI({2, 10});
    ScanDescriptorCanFd d(0);
    d.update(board);
    EXPECT_EQ(namesOf(d), (std::vector<std::string> {"BoardCNT0", "Discret10", "Discret2"}));
    EXPECT_EQ(placesOf(d, "BoardCNT0"), (Places {{0, 32}}));
    EXPECT_EQ(childrenOf(d, "BoardCNT0"), (Children {{BoardCounterSub, 32, 32, 0}}));
    EXPECT_EQ(placesOf(d, "Discret2"), (Places {{66, 1}}));
    EXPECT_EQ(placesOf(d, "Discret10"), (Places {{74, 1}}));
    EXPECT_EQ(d.getScanSize(), 12U);

    counts(0, 0, 0, 0);
    d.update(board);
    EXPECT_TRUE(d.getEntries().empty());
    EXPECT_EQ(d.getScanSize(), 0U);
}

TEST_F(ScanDescriptorCanFdLayout, ChannelCountsBeyondTheRecordAreBounded)
{
    counts(1000, 1000, 1000, 1000);
    for (auto& block : record.m_board_counters)
        block.used = 1;
    ScanDescriptorCanFd d(0);
    d.update(board);
    EXPECT_EQ(d.getEntries().size(), static_cast<size_t>(kBoardCounterChannelBlocks));
    EXPECT_EQ(d.getScanSize(), 4U * kBoardCounterChannelBlocks);
}

} // namespace scan_layout_test::scan_layouts_test
