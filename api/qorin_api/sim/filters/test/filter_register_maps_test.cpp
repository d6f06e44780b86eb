/*
 * Checks the filter register tables on their own, without a simulated board. The IIR tests look up
 * layouts by board type and feature bits, then compare capture sizes, sampled offsets and the
 * information word. The last test ties the FIR constants to each other.
 */
#include "qorin_api/sim/filters/filter_register_maps.h"

#include <gtest/gtest.h>

#include <vector>

namespace filter_maps_test {

using namespace sim::filter_maps;

struct LayoutCase {
    QorinBoardType type;
    int32_t featureBits;
    std::vector<uint32_t> captureWords; // per address register, in order
    IirInfoWord infoWord;
};

// The expected sizes follow from the blocks: 17 is sixteen words plus one extra register, 21 adds
// another block of four, and 64 is eight data registers of eight words. On TAT_73XX_MULTI, bit
// 0x400 without 0x200 gives the same layout as no bits at all.
TEST(FilterRegisterMaps, IirLayoutsByBoardType)
{
    const LayoutCase cases[] = {
        {TAT_8652_V, 0, {17}, IirInfoWord::Untouched},
        {TAT_73XX_ACC, 0, {21, 64}, IirInfoWord::Fixed},
        {TAT_86XX_LV_ACC, 0, {21, 64}, IirInfoWord::Fixed},
        {TAT_73XX_MULTI, 0x600, {21, 64}, IirInfoWord::FromFeatureBits},
        {TAT_73XX_MULTI, -1, {21, 64}, IirInfoWord::FromFeatureBits}, // "none reported" has every bit
        {TAT_73XX_MULTI, 0x200, {21, 21}, IirInfoWord::FromFeatureBits},
        {TAT_73XX_MULTI, 0x400, {17, 17}, IirInfoWord::Untouched},
        {TAT_73XX_MULTI, 0, {17, 17}, IirInfoWord::Untouched},
        {TAT_CAN, 0x600, {17}, IirInfoWord::Untouched},
        {TAT_UNKNOWN, 0, {17}, IirInfoWord::Untouched},
    };
    for (const LayoutCase& c : cases) {
        const IirLayout layout = iirLayoutFor(c.type, c.featureBits);
        std::vector<uint32_t> words;
        for (const IirAddressRegister& address : layout.addressRegisters)
            words.push_back(iirCaptureWords(address));
        EXPECT_EQ(words, c.captureWords) << c.type << "/" << c.featureBits;
        EXPECT_EQ(layout.infoWord, c.infoWord) << c.type << "/" << c.featureBits;
        // Ends the test on an empty layout, before the next line indexes its first element.
        ASSERT_FALSE(layout.addressRegisters.empty());
        EXPECT_EQ(layout.addressRegisters[0].address, 0x2F0u);
        if (layout.addressRegisters.size() > 1) {
            EXPECT_EQ(layout.addressRegisters[1].address, 0x2F4u);
        }
    }
}

TEST(FilterRegisterMaps, IirSampledRows)
{
    const IirAddressRegister& v = iirLayoutFor(TAT_8652_V, 0).addressRegisters[0];
    EXPECT_EQ(v.dataRegisters.front(), 0x20Cu);
    EXPECT_EQ(v.dataRegisters.back(), 0x23Cu);
    EXPECT_EQ(v.extraRegister, 0x24Cu);
    // The four blocks of four words cover 0x20C to 0x248 without gaps.
    for (size_t i = 1; i < v.dataRegisters.size(); ++i)
        EXPECT_EQ(v.dataRegisters[i], v.dataRegisters[i - 1] + 4 * v.wordsPerDataRegister);

    // The second address register steps by eight words, or 0x20 bytes, so its data register 5 lies
    // at 0x1200 + 5 * 0x20 = 0x12A0.
    const IirLayout acc = iirLayoutFor(TAT_73XX_ACC, 0);
    EXPECT_EQ(acc.addressRegisters[0].dataRegisters.back(), 0x280u);
    EXPECT_EQ(acc.addressRegisters[0].extraRegister, 0x240u);
    EXPECT_EQ(acc.addressRegisters[1].dataRegisters.size(), 8u);
    EXPECT_EQ(acc.addressRegisters[1].dataRegisters[5], 0x12A0u);
    EXPECT_EQ(acc.addressRegisters[1].wordsPerDataRegister, 8u);
    EXPECT_EQ(acc.addressRegisters[1].extraRegister, 0u);

    // With 0x200 alone the second address register loses the 64-word bank and ends in the same
    // offsets as the first one of the layout above.
    const IirLayout wide = iirLayoutFor(TAT_73XX_MULTI, 0x200);
    EXPECT_EQ(wide.addressRegisters[1].dataRegisters.back(), 0x280u);
    EXPECT_EQ(wide.addressRegisters[1].extraRegister, 0x240u);
}

// Bit 0x200 is the precondition for a non-zero word, and 0x400 only adds 0x01000000 to it. The
// value -1 has both bits set and so answers like 0x600.
TEST(FilterRegisterMaps, IirInformationWordFromFeatureBits)
{
    EXPECT_EQ(iirInfoFromFeatureBits(0x600), 0x01010005u);
    EXPECT_EQ(iirInfoFromFeatureBits(-1), 0x01010005u);
    EXPECT_EQ(iirInfoFromFeatureBits(0x200), 0x00010005u);
    EXPECT_EQ(iirInfoFromFeatureBits(0x400), 0u);
    EXPECT_EQ(iirInfoFromFeatureBits(0), 0u);
}

// The window's last offset is inclusive, hence the + 1. Six channels of three stages make the 18
// mask bits, and the sixth skip register sits 20 bytes above the base.
TEST(FilterRegisterMaps, FirWindow)
{
    EXPECT_EQ((fir::windowLast - fir::windowFirst) / 4 + 1, fir::pageWords);
    EXPECT_EQ(fir::pageWords * 4, fir::stageEntries) << "four pages fill a stage";
    EXPECT_EQ(fir::channelCount * fir::stageCount, 18u) << "bits of the select and enable masks";
    EXPECT_EQ(fir::skipRegisterBase + 4 * (fir::channelCount - 1), 0x7A4u);
}

} // namespace filter_maps_test
