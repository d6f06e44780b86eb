#include "qorin_api/low_level_api/can_tx_frame.h"

#include <gtest/gtest.h>

#include <cstring>

namespace can_tx_frame_test {

const uint8_t eightBytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};

TEST(CanTxFrame, IdentifierWordsAndTheirReaders)
{
    const struct {
        bool extended;
        uint32_t identifier;
        uint32_t word;
        uint32_t readBack;
    } rows[] = {
        {false, 0x7FF, 0x1FFC0000, 0x7FF},
        {false, 0xFFFF, 0x1FFC0000, 0x7FF}, // only 11 bits fit
        {true, 0x1FFFFFFF, 0x5FFFFFFF, 0x1FFFFFFF},
        {true, 0x123, 0x40000123, 0x123},
    };
    for (const auto& row : rows) {
        const CanTxFrame frame = CanTxFrame::build(0, row.extended, false, false, row.identifier, 0, nullptr);
        EXPECT_EQ(frame.identifierWord(), row.word) << std::hex << row.identifier;
        EXPECT_EQ(frame.identifier(), row.readBack);
        EXPECT_EQ(frame.isExtendedId(), row.extended);
    }
}

TEST(CanTxFrame, ExtendedErrorFrameOnChannelTwo)
{
    const CanTxFrame frame = CanTxFrame::build(2, true, true, true, 0x123, 8, eightBytes);
    EXPECT_EQ(frame.identifierWord(), 0x60000123u);
    EXPECT_EQ(frame.controlWord(), 0x48000000u);
    EXPECT_EQ(frame.channelNumber(), 2u);
    EXPECT_TRUE(frame.isErrorFrame());
    EXPECT_TRUE(frame.sendFlag());
    EXPECT_EQ(frame.dataLength(), 8u);
    EXPECT_EQ(frame.extendedIdLow18(), 0x123u);
    EXPECT_EQ(frame.controlLow24(), 0u);
    EXPECT_EQ(std::memcmp(frame.data(), eightBytes, 8), 0);

    uint8_t bytes[32];
    std::memcpy(bytes, &frame, sizeof bytes);
    EXPECT_EQ(bytes[12], 1);
    EXPECT_EQ(bytes[19], 8);
    EXPECT_EQ(bytes[20], 1); // send flag at +20
}

TEST(CanTxFrame, ChannelBitsAndTheNoChannelMark)
{
    for (uint32_t channel = 0; channel < 4; ++channel)
        EXPECT_EQ(CanTxFrame::build(channel, false, false, false, 1, 0, nullptr).channelNumber(), channel);
    const CanTxFrame seven = CanTxFrame::build(7, false, false, false, 1, 0, nullptr);
    EXPECT_EQ(seven.controlWord() >> 28, 0u);
    EXPECT_EQ(seven.channelNumber(), 666u);
}

TEST(CanTxFrame, NeverCopiesMoreThanEightDataBytes)
{
    uint8_t source[16];
    std::memset(source, 0xAB, sizeof source);
    const CanTxFrame frame = CanTxFrame::build(0, false, false, false, 1, 15, source);
    uint8_t bytes[32];
    std::memcpy(bytes, &frame, sizeof bytes);
    EXPECT_EQ(bytes[19], 0xAB);
    EXPECT_EQ(bytes[20], 0); // the send flag is not overwritten
}

} // namespace can_tx_frame_test
