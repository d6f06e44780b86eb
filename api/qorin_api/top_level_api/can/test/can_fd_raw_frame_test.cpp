/*
 * Converts frame contents to raw CAN-FD frames and back, and compares the format word, identifier,
 * data and time words with values worked out by hand. Frames to send go through
 * encodeCanFdRawFrame or encodeCanFdRawFrameAt, while received ones are filled in field by field
 * and read with the decoding functions. The tests share no state and can run in any order.
 */
#include "qorin_api/top_level_api/can/can_fd_raw_frame.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace can_fd_raw_frame_test {

using namespace can::qorin_can_fd;

TEST(CanFdRawFrame, DataLengthOfReceivedFrames)
{
    struct Case {
        uint32_t dlc;
        bool fd;
        uint32_t length;
    };
    // Codes 9 to 15 mean 8 bytes in a classic frame but 12 to 64 in an FD one, so the same code
    // needs the FD bit to be read.
    const Case cases[] = {
        {0, false, 0},  {8, false, 8},  {9, false, 8},  {15, false, 8}, {8, true, 8},   {9, true, 12},
        {10, true, 16}, {11, true, 20}, {12, true, 24}, {13, true, 32}, {14, true, 48}, {15, true, 64},
    };
    for (const Case& c : cases) {
        CanFdRawFrame frame;
        frame.format = c.dlc | (c.fd ? kFdBit : 0);
        EXPECT_EQ(decodeDataLength(frame), c.length) << c.dlc << (c.fd ? " FD" : " classic");
    }
}

TEST(CanFdRawFrame, LengthCodesOfFramesToSend)
{
    struct Case {
        bool fd;
        uint8_t length;
        uint32_t dlc;
    };
    // An FD length without a code of its own goes out as the next longer one.
    const Case cases[] = {
        {false, 5, 5}, {false, 12, 8}, {true, 8, 8},   {true, 12, 9},  {true, 13, 10},
        {true, 16, 10}, {true, 33, 14}, {true, 64, 15}, {true, 200, 15},
    };
    // Lengths past the format's maximum are clamped: classic 12 gives code 8, and FD 200 gives
    // code 15. FD 33 is rounded up to code 14, which is 48 bytes.
    for (const Case& c : cases) {
        FrameContent content;
        content.fd = c.fd;
        content.length = c.length;
        EXPECT_EQ(encodeCanFdRawFrame(content).format & kDlcMask, c.dlc) << int {c.length} << (c.fd ? " FD" : "");
    }
}

TEST(CanFdRawFrame, ThirteenFdBytesArePaddedToSixteen)
{
    std::array<uint8_t, 64> data {};
    data.fill(0xEE); // what lies beyond the frame's length is not sent
    for (uint8_t i = 0; i < 13; ++i)
        data[i] = static_cast<uint8_t>(i + 1);
    FrameContent content;
    content.channel = 2;
    content.fd = true;
    content.bitRateSwitch = true;
    content.length = 13;
    content.data = data.data();
    const CanFdRawFrame frame = encodeCanFdRawFrame(content);
    // The channel sits from bit 28 up, and code 10 is the first whose 16 bytes hold all 13.
    EXPECT_EQ(frame.format, 2U << 28 | kFdBit | kBitRateSwitchBit | 10U);
    EXPECT_EQ(decodeDataLength(frame), 16U);
    // Bytes 13 to 15 do go out, so they must be zero and not the 0xEE of the source buffer.
    EXPECT_EQ(std::vector<uint8_t>(frame.data, frame.data + 16),
              (std::vector<uint8_t> {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0, 0, 0}));
    EXPECT_EQ(frame.data[63], 0);
}

TEST(CanFdRawFrame, IdentifiersAndFlags)
{
    FrameContent content;
    content.identifier = 0x7FF;
    content.remote = true;
    CanFdRawFrame frame = encodeCanFdRawFrame(content);
    // A standard identifier fills the top 11 of 29 bits: 0x7FF << 18 is 0x1FFC0000.
    EXPECT_EQ(frame.identifier, 0x1FFC0000U);
    EXPECT_EQ(frameIdentifier(frame), 0x7FFU);
    EXPECT_NE(frame.format & kRemoteBit, 0U) << "a classic remote frame";

    content.fd = true;
    // The remote request is still set from above, so the encoder itself has to drop it for FD.
    content.bitRateSwitch = false;
    EXPECT_EQ(encodeCanFdRawFrame(content).format & (kRemoteBit | kBitRateSwitchBit), 0U) << "FD has no remote frames";

    content = {};
    content.extended = true;
    content.identifier = 0x1234567;
    frame = encodeCanFdRawFrame(content);
    EXPECT_EQ(frame.identifier, 0x1234567U) << "unchanged";
    EXPECT_EQ(frame.format, kExtendedBit);
    EXPECT_EQ(frameIdentifier(frame), 0x1234567U);
}

TEST(CanFdRawFrame, TimeWords)
{
    // 12.25 has an exact binary form, so the nanoseconds can be compared without a tolerance.
    const CanFdRawFrame frame = encodeCanFdRawFrameAt({}, 12.25);
    EXPECT_EQ(frame.seconds, 12U);
    EXPECT_EQ(frame.nanoseconds, 250000000U);
    CanFdRawFrame received;
    received.seconds = 7;
    received.nanoseconds = 0xC0000000U | 999U; // the two top bits are no part of the time
    EXPECT_EQ(frameTime(received), (std::pair<int64_t, int64_t> {7, 999}));
    received.format = 3U << 28;
    EXPECT_EQ(frameChannel(received), 3);
}

} // namespace can_fd_raw_frame_test
