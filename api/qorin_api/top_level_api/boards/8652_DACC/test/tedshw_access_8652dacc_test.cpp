/*
 * Runs the TEDS access of this board family against a simulated bus and compares the frames it
 * sends, the waits it takes and the codes it returns. The fixture's prepare and restore queue the
 * read answers in the order the access asks for them: the port's low byte, its high byte, then the
 * 1-Wire path byte for a preparation, and the path byte alone for a restore. One access object
 * serves a whole test, so the port word saved by a preparation is still there for later calls.
 */
#include "qorin_api/top_level_api/boards/8652_DACC/tedshw_access_8652dacc.h"

#include "qorin_api/top_level_api/boards/test/plugin_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace dacc8652_teds_test {

// Channel 3's saved port: both switching bits, low-pass 3, no high-pass, DIFF, current off,
// range bit 7.
constexpr uint16_t kSavedPort = 0xF09C;

class Dacc8652Teds : public ::testing::Test {
protected:
    // The words written to channel c's PCA9535 output port, in order.
    std::vector<uint16_t> ports(int c) const
    {
        // A matching frame has four bytes: address 0x40 + 2 * c (0x46 for channel 3), register 2,
        // then the low and the high port byte. Reads and other devices fail the filter.
        std::vector<uint16_t> words;
        for (const auto& frame : board.bus.frames())
            if (frame.channel == 0x4000000 && frame.bytes.size() == 4 && frame.bytes[0] == 0x40 + 2 * c &&
                frame.bytes[1] == 2)
                words.push_back(static_cast<uint16_t>(frame.bytes[2] | frame.bytes[3] << 8));
        return words;
    }
    // The bytes written to the output register of PCA9554 device 2 (the 1-Wire path).
    std::vector<uint8_t> paths() const { return board.pca9554Outputs(0x4000000, 2); }
    int32_t prepare(uint16_t port, uint8_t path)
    {
        // Clearing the trace first leaves only this call's frames to compare; the sleep log is
        // separate and keeps growing through the test.
        board.bus.clearTrace();
        board.bus.answerReads({static_cast<uint8_t>(port & 0xFF), static_cast<uint8_t>(port >> 8), path});
        return teds.prepareHardware(0, 3);
    }
    int32_t restore(uint32_t lastControlWord, uint8_t path)
    {
        board.bus.clearTrace();
        // The restore takes its switching path from this word: with bit 16 clear the intermediate
        // port has bit 12 set and bit 13 clear, with bit 16 set the reverse.
        board.record().m_ai_control_words[3] = lastControlWord;
        board.bus.answerReads({path});
        return teds.restoreHardware(0, 3);
    }

    plugin_test::PluginBoard board {8};
    teds::TEDSHWAccess_8652dacc teds;
};

TEST_F(Dacc8652Teds, TedsStateAndBackAroundAnAccess)
{
    EXPECT_EQ(prepare(kSavedPort, 0x5A), 0);
    // From 0xF09C the low byte goes 0x9C to 0x92, and bit 13 is cleared for the first write
    // (0xD092) and put back for the second (0xF092).
    EXPECT_EQ(ports(3), (std::vector<uint16_t> {0xD092, 0xF092})) << "filters kept, then bit 13 as saved";
    EXPECT_EQ(paths(), std::vector<uint8_t> {0x1A}) << "1-Wire path bit cleared, the others kept";
    EXPECT_EQ(board.sleeps.sleeps(), std::vector<uint32_t> {5});

    EXPECT_EQ(restore(0x00080, 0x1A), 0);
    EXPECT_EQ(ports(3), (std::vector<uint16_t> {0xD09C, kSavedPort})) << "through the low group's switching bit";
    EXPECT_EQ(paths(), std::vector<uint8_t> {0x5A});
    EXPECT_EQ(board.sleeps.sleeps(), (std::vector<uint32_t> {5, 5}));

    EXPECT_EQ(restore(0x100C0, 0x1A), 0);
    EXPECT_EQ(ports(3), (std::vector<uint16_t> {0xE09C, kSavedPort})) << "range group 0-2";
}

TEST_F(Dacc8652Teds, RestoreWithoutPreparation)
{
    EXPECT_EQ(restore(0, 0x00), 0);
    // With nothing prepared the saved port is 0, so the one switching bit stands alone in the
    // first write and the second returns to 0.
    EXPECT_EQ(ports(3), (std::vector<uint16_t> {0x1000, 0x0000}));
    EXPECT_EQ(restore(0x10000, 0x00), 0);
    EXPECT_EQ(ports(3), (std::vector<uint16_t> {0x2000, 0x0000}));
}

TEST_F(Dacc8652Teds, FailedReadsAndWrites)
{
    // This preparation succeeds so that a saved port exists; the failing calls below must go on
    // using it.
    ASSERT_EQ(prepare(kSavedPort, 0xFF), 0);

    board.bus.clearTrace();
    board.bus.failByteReads(true);
    EXPECT_EQ(teds.prepareHardware(0, 3), ERR_GET_VALUE) << "the path byte's read, the last failure";
    EXPECT_EQ(ports(3), (std::vector<uint16_t> {0xD092, 0xF092})) << "the port saved before";
    EXPECT_TRUE(paths().empty()) << "an unread byte is not written back";
    EXPECT_EQ(teds.restoreHardware(0, 3), ERR_GET_VALUE);
    EXPECT_TRUE(paths().empty());
    EXPECT_EQ(ports(3).back(), kSavedPort);
    // One wait from the successful preparation and one from each of the two calls with failed
    // reads.
    EXPECT_EQ(board.sleeps.sleeps().size(), 3u) << "every wait taken";

    board.bus.failByteReads(false);
    board.bus.clearTrace();
    board.bus.failAll();
    EXPECT_EQ(teds.restoreHardware(0, 3), ERR_GET_VALUE);
    EXPECT_EQ(board.sleeps.sleeps().size(), 4u) << "the steps go on after failed writes";
}

TEST_F(Dacc8652Teds, BridgeOnTheBoardSegmentAndChannelChecks)
{
    EXPECT_EQ(teds.getI2CChannel(0, 0), 0x4000000u);
    EXPECT_EQ(teds.getI2CChannel(0, 7), 0x4000000u);
    EXPECT_EQ(teds.prepareHardware(0, 32), ERR_AI_CHANNEL_NOT_VALID);
    EXPECT_EQ(teds.restoreHardware(0, -1), ERR_AI_CHANNEL_NOT_VALID);
    EXPECT_EQ(teds.prepareHardware(129, 0), ERR_BOARD_NOT_FOUND);
    // The refused calls must return before any bus traffic.
    EXPECT_TRUE(board.bus.frames().empty());
}

} // namespace dacc8652_teds_test
