/*
 * Exercises the IIR capture sequence on a simulated board: fill the data registers, write a
 * channel mask to an address register, then write 0 to it. The tests compare the captured words,
 * their order and the XML report with what the board type's layout demands. They also cover the
 * information word at 0x248 and what survives a reopening. Layout and feature bits are tied to
 * setUpBoards, so bits that shape the layout are set before that call.
 */
#include "filter_sim_test_support.h"

#include <vector>

namespace iir_sim_test {

using Entry = sim::QorinIIRCoefficientsSim::Entry;

constexpr uint32_t address0 = 0x2F0;
constexpr uint32_t address1 = 0x2F4;
constexpr uint32_t info = 0x248;

class QorinIIRCoefficientsSimTest : public filter_test::FilterSimTest {
protected:
    sim::QorinIIRCoefficientsSim& iir() { return *system->getIIRSim(0); }
    std::string report(uint32_t mask)
    {
        return filter_test::report([&](pugi::xml_node node) { iir().exportState(node, mask); });
    }
    // Every data register of the given range holds a value made of its offset.
    void fillData(uint32_t first, uint32_t last)
    {
        // The value carries its own offset, so a captured word tells which register it was read
        // from. The last offset is included.
        for (uint32_t offset = first; offset <= last; offset += 4)
            write(offset, 0xC0000000 | offset);
    }
    // Turns a missing capture into an empty list, so a size check fails instead of a null pointer
    // being followed. Tests for absence call capture itself, since null and empty look alike here.
    std::vector<Entry> captured(uint32_t channel, uint32_t address)
    {
        const std::vector<Entry>* entries = iir().capture(channel, address);
        return entries != nullptr ? *entries : std::vector<Entry> {};
    }
};

// Mask 0x6 names channels 1 and 2, and the lower one wins. The 21 words are 0x200 to 0x23C, then
// 0x280 to 0x28C, then the extra register 0x240, which comes last although its offset is lower.
TEST_F(QorinIIRCoefficientsSimTest, CapturesTheLowestChannelOfTheMask)
{
    setUpBoards({TAT_73XX_ACC});
    fillData(0x200, 0x28C);
    write(address0, 0x6);
    write(address0, 0);

    const std::vector<Entry> entries = captured(1, address0);
    ASSERT_EQ(entries.size(), 21u);
    EXPECT_EQ(entries.front(), (Entry {0x200, 0})) << "the first word of a channel's first capture";
    EXPECT_EQ(entries[1], (Entry {0x204, 0xC0000204}));
    EXPECT_EQ(entries[15], (Entry {0x23C, 0xC000023C}));
    EXPECT_EQ(entries[16], (Entry {0x280, 0xC0000280}));
    EXPECT_EQ(entries[19], (Entry {0x28C, 0xC000028C}));
    EXPECT_EQ(entries[20], (Entry {0x240, 0xC0000240})) << "the extra register last";
    EXPECT_EQ(iir().capture(2, address0), nullptr) << "channel 2's bit is ignored";

    // The mask stays pending: another 0 captures channel 1 again, now with its first word.
    write(0x200, 0x1234);
    write(address0, 0);
    EXPECT_EQ(captured(1, address0).front(), (Entry {0x200, 0x1234}));
}

// 0x1200 to 0x12FC is 0xFC / 4 + 1 = 64 words. Entry 8 is the first word of the second data
// register, 0x20 bytes further on.
TEST_F(QorinIIRCoefficientsSimTest, HighBankHasSixtyFourWordsAndNoExtraRegister)
{
    setUpBoards({TAT_73XX_ACC});
    fillData(0x1200, 0x12FC);
    write(address1, 1u << 3);
    write(address1, 0);
    const std::vector<Entry> entries = captured(3, address1);
    ASSERT_EQ(entries.size(), 64u);
    EXPECT_EQ(entries.front(), (Entry {0x1200, 0}));
    EXPECT_EQ(entries[8], (Entry {0x1220, 0xC0001220}));
    EXPECT_EQ(entries.back(), (Entry {0x12FC, 0xC00012FC}));
    EXPECT_EQ(iir().capture(3, address0), nullptr);
}

// A zero alone must not be taken as a capture of channel 0.
TEST_F(QorinIIRCoefficientsSimTest, ZeroBeforeAnyMaskCapturesNothing)
{
    setUpBoards({TAT_73XX_ACC});
    write(address0, 0);
    EXPECT_EQ(iir().capture(0, address0), nullptr);
}

// Where a handler is installed, the stored 0x1234 is hidden by its answer. TAT_86XX_LV_ACC answers
// the full word even with 0x200, because only TAT_73XX_MULTI looks at the feature bits.
TEST_F(QorinIIRCoefficientsSimTest, InformationWordByBoardTypeAndFeatureBits)
{
    struct Case {
        QorinBoardType type;
        int32_t featureBits;
        uint32_t answer; // 0x1234: the stored value, no handler
    };
    const Case cases[] = {
        {TAT_73XX_ACC, 0, 0x01010005},      {TAT_86XX_LV_ACC, 0x200, 0x01010005},
        {TAT_73XX_MULTI, 0x600, 0x01010005}, {TAT_73XX_MULTI, 0x200, 0x00010005},
        {TAT_73XX_MULTI, 0x400, 0x1234},     {TAT_73XX_MULTI, -1, 0x01010005},
        {TAT_8652_V, 0x600, 0x1234},         {TAT_CAN, 0x600, 0x1234},
    };
    for (const Case& c : cases) {
        // Must precede setUpBoards, since the bits decide at opening whether the handler is
        // installed.
        boards[0].featureBits = c.featureBits;
        setUpBoards({c.type});
        write(info, 0x1234);
        EXPECT_EQ(read(info), c.answer) << c.type << "/" << c.featureBits;
    }
}

// The handler chosen at opening stays in place, so clearing the bits later gives 0 and not the
// stored register value.
TEST_F(QorinIIRCoefficientsSimTest, MultiBoardReadsTheFeatureBitsAtEveryRead)
{
    boards[0].featureBits = 0x600;
    setUpBoards({TAT_73XX_MULTI});
    EXPECT_EQ(read(info), 0x01010005u);
    boards[0].featureBits = 0x200;
    EXPECT_EQ(read(info), 0x00010005u);
    boards[0].featureBits = 0;
    EXPECT_EQ(read(info), 0u);
}

// No data are written first, so only offsets and counts are checked. The last word is the extra
// register, and the 0x200 row has four words more from the additional block at 0x280.
TEST_F(QorinIIRCoefficientsSimTest, LayoutFollowsTheBoardType)
{
    struct Case {
        QorinBoardType type;
        int32_t featureBits;
        std::vector<uint32_t> addressRegisters;
        uint32_t firstWord, lastWord; // of a capture through 0x2F0
    };
    const Case cases[] = {
        {TAT_8652_V, 0, {address0}, 0x20C, 0x24C},
        {TAT_73XX_MULTI, 0x200, {address0, address1}, 0x200, 0x240},
        {TAT_73XX_MULTI, 0, {address0, address1}, 0x200, 0x240},
        {TAT_CAN, 0, {address0}, 0x200, 0x240},
    };
    for (const Case& c : cases) {
        boards[0].featureBits = c.featureBits;
        setUpBoards({c.type});
        EXPECT_EQ(iir().addressRegisters(), c.addressRegisters);
        write(address0, 1);
        write(address0, 0);
        const std::vector<Entry> entries = captured(0, address0);
        ASSERT_EQ(entries.size(), 17u + (c.featureBits == 0x200 ? 4 : 0)) << c.type;
        EXPECT_EQ(entries.front().offset, c.firstWord);
        EXPECT_EQ(entries.back().offset, c.lastWord);
    }
}

// Mask 0b1010 asks for channels 1 and 3, which have no capture and so give empty elements. 752 is
// 0x2F0 in decimal.
TEST_F(QorinIIRCoefficientsSimTest, ReportOfCapturedAndUncapturedChannels)
{
    setUpBoards({TAT_8652_V});
    fillData(0x20C, 0x24C);
    write(address0, 1u << 2);
    write(address0, 0);

    EXPECT_EQ(report(0b1010), "<Report>\n"
                              "  <IIRCoefficients Channel=\"1\" Ctrl_Offset=\"752\" />\n"
                              "  <IIRCoefficients Channel=\"3\" Ctrl_Offset=\"752\" />\n"
                              "</Report>\n");
    const std::string captured = report(0b100);
    std::string expected = "<Report>\n  <IIRCoefficients Channel=\"2\" Ctrl_Offset=\"752\">\n"
                           "    <Register Address=\"020C\">00000000</Register>\n";
    const char* const rest[] = {"0210", "0214", "0218", "021C", "0220", "0224", "0228", "022C",
                                "0230", "0234", "0238", "023C", "0240", "0244", "0248", "024C"};
    // The sixteen words after the zeroed first one hold 0xC0000000 | offset, which prints as C000
    // followed by the offset.
    for (const char* offset : rest)
        expected += std::string("    <Register Address=\"") + offset + "\">C000" + offset + "</Register>\n";
    expected += "  </IIRCoefficients>\n</Report>\n";
    EXPECT_EQ(captured, expected);
}

// The 0 after reopening captures without a new mask, so the pending mask was kept too. The first
// word is now the real 0x77, because the channel no longer counts as never captured.
TEST_F(QorinIIRCoefficientsSimTest, ReopeningKeepsCaptures)
{
    setUpBoards({TAT_73XX_ACC});
    write(address0, 1);
    write(address0, 0);
    system->resetBoard(0);
    system->installTypeSpecificHooks(0);
    ASSERT_EQ(captured(0, address0).size(), 21u);
    write(0x200, 0x77);
    write(address0, 0);
    EXPECT_EQ(captured(0, address0).size(), 21u);
    EXPECT_EQ(captured(0, address0).front(), (Entry {0x200, 0x77}));
}

} // namespace iir_sim_test
