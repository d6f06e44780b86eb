/*
 * Checks how a board turns the named channels of a scan description into its list of scan entries.
 * listOf installs a description, builds a board of the wanted type and returns the entries made
 * for it. Analog and counter channels keep an entry each, while single-bit digital inputs are
 * merged into words whose width depends on the descriptor type, or are left out for an output
 * stream.
 */
#include "qorin_api/sim/test/sim_test_fixture.h"

namespace qorin_board_scan_list_test {

using acq_common::ScanEntry;

class QorinBoardScanListTest : public sim_test::SimSystemTest {
protected:
    // AI1 before AI0 in the scan, a counter with a sub-channel, ten digital inputs from bit 96.
    std::shared_ptr<qn_testing::FakeScanDescriptor> description(int descriptorType)
    {
        auto layout = std::make_shared<qn_testing::FakeScanDescriptor>();
        layout->descriptorType = descriptorType;
        layout->scanSize = 16;
        layout->entries["AI0"] = {ScanDescriptorData("AI0", Analog, 0, 32, 24)};
        layout->entries["AI1"] = {ScanDescriptorData("AI1", Analog, 1, 0, 24)};
        ScanDescriptorData counter("CNT0", Counter, 0, 64, 16);
        counter.addChild(ScanDescriptorData("CNT0", CounterSub, 0, 80, 16));
        layout->entries["CNT0"] = {counter};
        for (uint32_t i = 0; i < 10; ++i) {
            const std::string name = "Discret" + std::to_string(i);
            layout->entries[name] = {ScanDescriptorData(name, Discret, i, 96 + i, 1)};
        }
        return layout;
    }

    std::vector<ScanEntry> listOf(QorinBoardType type, int descriptorType)
    {
        // Must be set before updateScanDescriptors, which reads it. The boards are built anew on
        // each call, so a test may call this in a loop.
        boards[0].scanDescriptors[0] = description(descriptorType);
        setUpBoards({type});
        EXPECT_TRUE(system->updateScanDescriptors(0));
        return system->getBoardSim(0).getScanDescriptor(0).getEntries();
    }

    // Ordered by bit position, not by name, so AI1 comes before AI0. Masks are relative to the
    // 32-bit word holding the entry: bit 80 is 16 bits into its word, so the sub-counter's mask is
    // 0xFFFF0000.
    const std::vector<ScanEntry> analogAndCounter = {
        ScanEntry(Analog, 1, 0, 0xFFFFFF, 24),
        ScanEntry(Analog, 0, 32, 0xFFFFFF, 24),
        ScanEntry(Counter, 0, 64, 0xFFFF, 16),
        ScanEntry(CounterSub, 0, 80, 0xFFFF0000, 16),
    };
};

TEST_F(QorinBoardScanListTest, DigitalInputsBecomeOneEntryPerByteWord)
{
    useScriptedAcquisition();
    std::vector<ScanEntry> expected = analogAndCounter;
    expected.push_back(ScanEntry(Discret, 0, 96, 0xFF, 8, 0));
    // Inputs 8 and 9 fall into the second byte. The entry is still 8 bits wide, and its mask marks
    // only the two bits in use, at 8 and 9 of the word: 0x300.
    expected.push_back(ScanEntry(Discret, 1, 104, 0x300, 8, 0));
    for (int type : {1, 3, 4})
        EXPECT_EQ(listOf(TAT_73XX_MULTI, type), expected) << type;
    EXPECT_EQ(system->getBoardSim(0).getScanDescriptor(0).getScanSize(), 16);
    EXPECT_EQ(acq->boards[0].descriptor, &system->getBoardSim(0).getScanDescriptor(0));
}

TEST_F(QorinBoardScanListTest, DigitalInputsOfCyclone3LayoutsShareA32BitWord)
{
    std::vector<ScanEntry> expected = analogAndCounter;
    // All ten inputs fit in one word, so the mask has its ten low bits set.
    expected.push_back(ScanEntry(Discret, 0, 96, 0x3FF, 32, 0));
    EXPECT_EQ(listOf(TAT_8652_MULTI, 0), expected);
}

TEST_F(QorinBoardScanListTest, OutputStreamLayoutHasNoDigitalWords)
{
    EXPECT_EQ(listOf(TAT_47XX_AO, 2), analogAndCounter);
}

TEST_F(QorinBoardScanListTest, StreamWithoutDescriptionIsEmpty)
{
    listOf(TAT_CAN, 1);
    EXPECT_TRUE(system->getBoardSim(0).getScanDescriptor(1).getEntries().empty());
    // Taking the description away must empty a list that was filled before, not leave the old
    // entries standing.
    boards[0].scanDescriptors[0] = nullptr;
    EXPECT_TRUE(system->updateScanDescriptors(0));
    EXPECT_TRUE(system->getBoardSim(0).getScanDescriptor(0).getEntries().empty());
    EXPECT_EQ(system->getBoardSim(0).getScanDescriptor(0).getScanSize(), 0);
    // Only one board was set up, so index 3 does not exist.
    EXPECT_THROW(system->updateScanDescriptors(3), std::out_of_range);
}

} // namespace qorin_board_scan_list_test
