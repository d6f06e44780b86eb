/*
 * Checks the connection's messages and results against a simulated box whose answers a test can
 * replace or lose. Most tests create the box first, then the connection, clear the sent bytes and
 * compare what one call adds. The answer hook works on received bytes only, so the sent record
 * still shows exactly what the connection asked for.
 */
#include "qorin_api/top_level_api/boards/KM43/sc18im700_connection.h"

#include "qorin_api/top_level_api/boards/KM43/test/box_line.h"
#include "qorin_api/top_level_api/i2c/one_wire_bridge.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace sc18im700_connection_test {

using teds::SC18IM700Connection;
using Message = std::vector<uint8_t>;

// Occurrences of the message in what the UART sent.
size_t countOf(const Message& sent, const Message& message)
{
    size_t n = 0;
    // Moving on by one byte after a hit also counts overlapping occurrences; an empty message
    // would never reach the end condition properly, so callers pass non-empty ones.
    for (auto at = sent.begin(); (at = std::search(at, sent.end(), message.begin(), message.end())) != sent.end(); ++at)
        ++n;
    return n;
}

TEST(SC18IM700Messages, FrameTheCommandsOfTheChannelsMaster)
{
    // Needed even though nothing is sent, because constructing a connection opens the UART.
    km43_test::TamperedBox box;
    const SC18IM700Connection low(0, 3);
    const SC18IM700Connection high(0, 12);
    EXPECT_EQ(low.masterAddress(), 0x30);
    EXPECT_EQ(high.masterAddress(), 0x32);
    EXPECT_EQ(OW_ChannelSelectCode(3), 0xC3);
    EXPECT_EQ(OW_ChannelSelectCode(12), 0xB4);
    EXPECT_EQ(OW_ChannelSelectCode(7), 0x87);
    // Kind 0 ignores the command and the readBack flag passed here, as it is already a plain read.
    EXPECT_EQ(low.buildBridgeMessage(0, 0xB4, 0, true), (Message {'S', 0x31, 0x01, 'P'}));
    EXPECT_EQ(high.buildBridgeMessage(1, 0xB4, 0, false), (Message {'S', 0x32, 0x01, 0xB4, 'P'}));
    EXPECT_EQ(high.buildBridgeMessage(2, 0xE1, 0xF0, true), (Message {'S', 0x32, 0x02, 0xE1, 0xF0, 'S', 0x33, 0x01, 'P'}));
    EXPECT_TRUE(low.buildBridgeMessage(3, 0, 0, true).empty());
    EXPECT_TRUE(box.sent().empty()) << "building sends nothing";
}

// Against the simulated box with its DS2431 sensor chips on lines 0 to 9.
TEST(SC18IM700Connection, SelectsResetsAndFindsTheSensorOfEachChannel)
{
    km43_test::TamperedBox box;
    for (const int channel : {0, 9}) {
        SCOPED_TRACE(channel);
        SC18IM700Connection connection(0, channel);
        box.sent().clear();
        EXPECT_EQ(connection.selectSensorChannel(channel), 0);
        const uint8_t master = connection.masterAddress();
        const Message expected = {'S', master, 0x02, 0xC3, OW_ChannelSelectCode(channel), 'S',
                                  static_cast<uint8_t>(master + 1), 0x01, 'P', 'W', 0x02, 0xAA, 'P', 'O', 0x0F, 'P'};
        EXPECT_EQ(box.sent(), expected);
        // The order matters from here on: the reset supplies the status that detection reads, and
        // the ROM command must precede the byte read, whose first result is the family code.
        EXPECT_EQ(connection.resetLine(), 0);
        EXPECT_EQ(connection.detect1WNodeDevice(), 2);
        EXPECT_EQ(connection.selectChannel(0xA5), 0) << "the configuration the common code writes";
        EXPECT_EQ(connection.writeByte(0x33), 0); // Read ROM
        uint8_t family = 0;
        EXPECT_EQ(connection.readByte(family), 0);
        EXPECT_EQ(family, 0x2D) << "a DS2431";
    }
}

TEST(SC18IM700Connection, AWrongChannelAnswerSendsNothingMore)
{
    km43_test::TamperedBox box;
    SC18IM700Connection connection(0, 0);
    box.line->answer = [](uint8_t) { return 0xB1; };
    box.sent().clear();
    EXPECT_EQ(connection.selectSensorChannel(0), ERR_AI_CHANNEL_NOT_VALID);
    EXPECT_EQ(box.sent(), (Message {'S', 0x30, 0x02, 0xC3, 0xF0, 'S', 0x31, 0x01, 'P'}));
}

TEST(SC18IM700Connection, TheConfigurationAnswerIsChecked)
{
    km43_test::TamperedBox box;
    SC18IM700Connection connection(0, 0);
    const Message clocks = {'W', 0x07, 0x05, 'P', 'W', 0x08, 0x05, 'P'};
    box.sent().clear();
    EXPECT_EQ(connection.writeConfig(0xA5), 0) << "the master answers 0x05";
    EXPECT_EQ(countOf(box.sent(), clocks), 1U);
    // Echoing all eight bits is refused, because 0xA5 differs from the expected 0x05, and the
    // clock messages then stay unsent.
    box.line->answer = [](uint8_t) { return 0xA5; };
    box.sent().clear();
    EXPECT_EQ(connection.writeConfig(0xA5), ERROR_TEDS_COMMUNICATION);
    EXPECT_EQ(countOf(box.sent(), clocks), 0U);
}

TEST(SC18IM700Connection, BusyPollingEndsAfter101PollsOrAtALostStatus)
{
    km43_test::TamperedBox box;
    SC18IM700Connection connection(0, 0);
    const Message poll = {'S', 0x31, 0x01, 'P'};
    // Bit 0 is set in every answer, so the master looks busy until the polls run out.
    box.line->answer = [](uint8_t) { return 0x01; };
    box.sent().clear();
    EXPECT_EQ(connection.resetLine(), ERR_SET_VALUE);
    // The reset message is not counted, since it goes to 0x30 and the poll to 0x31.
    EXPECT_EQ(countOf(box.sent(), poll), 101U);
    box.sent().clear();
    EXPECT_EQ(connection.checkLine(), ERR_SET_VALUE);
    EXPECT_EQ(countOf(box.sent(), poll), 101U);

    // The first poll is sent but its byte is lost, so the failed read ends the loop without
    // further polls.
    box.line->answer = [](uint8_t) { return -1; };
    EXPECT_EQ(connection.resetLine(), ERR_SET_VALUE) << "a status that never came is no idle master";
}

TEST(SC18IM700Connection, TheStatusOfTheLastResetNamesWhatIsOnTheLine)
{
    km43_test::TamperedBox box;
    SC18IM700Connection connection(0, 0);
    struct Case {
        int status;
        int found;
    };
    // 0x06 has both the short and the presence bit and must give 3; -1 loses the byte and gives
    // the communication error 0.
    for (const Case c : {Case {0x06, 3}, Case {0x02, 2}, Case {0x00, 1}, Case {-1, 0}}) {
        SCOPED_TRACE(c.status);
        box.line->answer = [&](uint8_t) { return c.status; };
        EXPECT_EQ(connection.detect1WNodeDevice(), c.found);
    }
}

TEST(SC18IM700Connection, BitOperationsAreRefusedWithoutATransfer)
{
    km43_test::TamperedBox box;
    SC18IM700Connection connection(0, 0);
    // Cleared after construction, so the empty check at the end covers just the three refused
    // operations.
    box.sent().clear();
    uint8_t out = 0;
    EXPECT_EQ(connection.readBit(out), ERROR_TEDS_COMMUNICATION);
    EXPECT_EQ(connection.writeBit(1), ERROR_TEDS_COMMUNICATION);
    EXPECT_EQ(connection.triplet(1, out), ERROR_TEDS_COMMUNICATION);
    EXPECT_FALSE(connection.supportsTriplet());
    EXPECT_TRUE(box.sent().empty());
}

} // namespace sc18im700_connection_test
