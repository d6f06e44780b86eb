/*
 * Drives the DS2482 1-Wire connection from two sides. With scripted I2C, a test queues the bytes
 * the bridge will answer, runs operations and compares result codes and recorded traffic, which
 * shows when the status register is polled and when the read pointer is moved first. On the
 * simulated bridge, chips on the line supply the presence and search bits. The connection
 * remembers between calls where the read pointer rests, so the order of operations within a test
 * decides the traffic expected.
 */
#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_connection.h"

#include "qorin_api/sim/one_wire/ds2431.h"
#include "qorin_api/top_level_api/i2c/test/chip_bus_fixture.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "sim_bridge_board.h"

#include <gtest/gtest.h>

namespace ds2482_connection_test {

using Calls = std::vector<std::string>;

constexpr uint32_t kWord = 0x40000;

// The bridge's I2C traffic scripted: calls as "wb 18 96 @40000", "wr 18 E1 F0 @40000",
// "rb 18 @40000".
class DS2482Connection : public ::testing::Test, public chip_test::ChipBusBoard {
protected:
    // The members exist by now, so the connection was built before this access was installed. It
    // has to look the access up when used, which is also why installing nullptr later reaches it.
    DS2482Connection() { installI2CAccess(access); }

    std::shared_ptr<teds::IfTEDSHWConnection> connection = teds::makeDS2482Connection(0, kWord);
    std::shared_ptr<chip_test::ScriptedI2CAccess> access = std::make_shared<chip_test::ScriptedI2CAccess>();
};

TEST_F(DS2482Connection, ResetFailuresAreTedsNotFound)
{
    // Bit 0 of the status is the bridge's busy flag: 0x01 again and again is a bridge that never
    // finishes.
    access->reads = std::deque<uint32_t>(201, 0x01);
    EXPECT_EQ(connection->resetLine(), ERROR_TEDS_NOT_FOUND);
    EXPECT_EQ(access->calls.front(), "wb 18 B4 @40000");

    // The I2C result 776 does not come through; resetLine turns it into the same TEDS code as the
    // timeout.
    access->lastingResult = 776;
    EXPECT_EQ(connection->resetLine(), ERROR_TEDS_NOT_FOUND);

    installI2CAccess(nullptr);
    EXPECT_EQ(connection->resetLine(), ERROR_TEDS_NOT_FOUND);
}

TEST_F(DS2482Connection, StuckBridgeIsGetValueForCheckLineAndCommunicationForAWrite)
{
    access->reads = std::deque<uint32_t>(201, 0x01);
    EXPECT_EQ(connection->checkLine(), ERR_GET_VALUE);

    const auto fresh = teds::makeDS2482Connection(0, kWord);
    access->reads = std::deque<uint32_t>(201, 0x01);
    access->calls.clear();
    EXPECT_EQ(fresh->writeByte(0x33), ERROR_TEDS_COMMUNICATION);
    // While the bridge stays busy the write command must not go out, not even after the polling
    // has given up.
    EXPECT_EQ(std::count(access->calls.begin(), access->calls.end(), "wr 18 A5 33 @40000"), 0);
}

TEST_F(DS2482Connection, BitSlots)
{
    uint8_t bit = 7;
    // The first status, 0x00, lets the slot start; in the second, bit 5 (0x20) carries the bit
    // read from the line.
    access->reads = {0x00, 0x20};
    EXPECT_EQ(connection->readBit(bit), 0);
    EXPECT_EQ(bit, 1);
    EXPECT_EQ(access->calls, (Calls {"wr 18 E1 F0 @40000", "rb 18 @40000", "wr 18 87 80 @40000", "wr 18 E1 F0 @40000",
                                     "rb 18 @40000"}));

    // 0xDF has every bit set except bit 5, so a 1 here would mean that another status bit was
    // taken for the data.
    access->reads = {0x00, 0xDF};
    EXPECT_EQ(connection->readBit(bit), 0);
    EXPECT_EQ(bit, 0);

    access->calls.clear();
    // Only the lowest bit counts: 2 sends 00 and 3 sends 80. The pointer still rests on the status
    // register from readBit, so both busy checks read without an E1 F0 first.
    EXPECT_EQ(connection->writeBit(2), 0);
    EXPECT_EQ(connection->writeBit(3), 0);
    EXPECT_EQ(access->calls, (Calls {"rb 18 @40000", "wr 18 87 00 @40000", "rb 18 @40000", "wr 18 87 80 @40000"}));
}

TEST_F(DS2482Connection, PresenceDetection)
{
    struct Case {
        const char* name;
        std::deque<uint32_t> reads;
        int32_t lastingResult;
        int expected;
    };
    // Status bit 1 is the presence pulse and bit 2 a short. 0x06 has both and gives 3, so the
    // short wins; 0x02 alone gives 2, neither within ten reads gives 1, and a failed status read
    // gives 0.
    const Case cases[] = {
        {"short and presence", {0x06}, 0, 3},
        {"presence on the third read", {0x00, 0x00, 0x02}, 0, 2},
        {"nothing in ten reads", std::deque<uint32_t>(10, 0x00), 0, 1},
        {"status not readable", {}, 776, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        access->reads = c.reads;
        access->lastingResult = c.lastingResult;
        EXPECT_EQ(connection->detect1WNodeDevice(), c.expected);
    }
}

// After a byte read the read pointer rests on the data register: the next busy check points
// it back at the status register instead of taking the data byte for the status.
TEST_F(DS2482Connection, WriteAfterReadPollsTheStatusRegister)
{
    uint8_t byte = 0;
    // In order: the status after the read command, the data byte once E1 E1 has moved the pointer,
    // and the status polled before the write.
    access->reads = {0x00, 0x5A, 0x00};
    EXPECT_EQ(connection->readByte(byte), 0);
    EXPECT_EQ(byte, 0x5A);
    EXPECT_EQ(connection->writeByte(0x12), 0);
    EXPECT_EQ(access->calls, (Calls {"wb 18 96 @40000", "rb 18 @40000", "wr 18 E1 E1 @40000", "rb 18 @40000",
                                     "wr 18 E1 F0 @40000", "rb 18 @40000", "wr 18 A5 12 @40000"}));
}

TEST_F(DS2482Connection, ConfigurationWriteClearsTheStatusPointer)
{
    // This write leaves the pointer on the status register, so the E1 F0 expected below can only
    // be due to selectChannel.
    EXPECT_EQ(connection->writeByte(0x01), 0);
    EXPECT_EQ(connection->selectChannel(0xA5), 0);
    access->calls.clear();
    EXPECT_EQ(connection->writeByte(0x02), 0);
    EXPECT_EQ(access->calls, (Calls {"wr 18 E1 F0 @40000", "rb 18 @40000", "wr 18 A5 02 @40000"}));
}

TEST_F(DS2482Connection, ByteReadFailures)
{
    uint8_t byte = 0x77;
    // A failed I2C access comes back with its own code, a bridge stuck busy as
    // ERROR_TEDS_COMMUNICATION. The caller's byte keeps 0x77 through both.
    access->results = {-5};
    EXPECT_EQ(connection->readByte(byte), -5);
    access->reads = std::deque<uint32_t>(201, 0x01);
    EXPECT_EQ(connection->readByte(byte), ERROR_TEDS_COMMUNICATION);
    EXPECT_EQ(byte, 0x77);
}

class DS2482ConnectionOnSimBridge : public ::testing::Test, public teds_hw_test::SimBridgeBoard {
protected:
    std::shared_ptr<teds::IfTEDSHWConnection> connection = teds::makeDS2482Connection(0, kChannelWord);
};

TEST_F(DS2482ConnectionOnSimBridge, PresenceFollowsTheChipsOnTheLine)
{
    EXPECT_EQ(connection->resetLine(), 0);
    EXPECT_EQ(connection->detect1WNodeDevice(), 1);
    bridge->addDevice(0, std::make_shared<qorin_api_sim::ds2431::Device>(0x010203040506));
    // The reset succeeds with or without a chip, so its result says nothing about presence. It has
    // to be repeated after adding the chip, because the presence pulse is sampled during a reset.
    EXPECT_EQ(connection->resetLine(), 0);
    EXPECT_EQ(connection->detect1WNodeDevice(), 2);
}

TEST_F(DS2482ConnectionOnSimBridge, TripletSendsTheDirectionInBit7)
{
    bridge->addDevice(0, std::make_shared<qorin_api_sim::ds2431::Device>(0x010203040506));
    ASSERT_EQ(connection->resetLine(), 0);
    // Search ROM must follow the reset, or the chip would not answer the triplets with its ROM
    // code bits.
    ASSERT_EQ(connection->writeByte(0xF0), 0);
    bus.clearTrace();
    uint8_t status = 0;
    ASSERT_EQ(connection->triplet(1, status), 0);
    ASSERT_EQ(connection->triplet(0, status), 0);
    const auto frames = bus.frameBytes();
    // 0x30 is the bridge's address 0x18 shifted left with the write bit 0, and 0x78 is the triplet
    // command.
    EXPECT_NE(std::find(frames.begin(), frames.end(), std::vector<uint8_t> {0x30, 0x78, 0x80}), frames.end());
    EXPECT_NE(std::find(frames.begin(), frames.end(), std::vector<uint8_t> {0x30, 0x78, 0x00}), frames.end());
    // The DS2431's family code 0x2D begins with a 1 bit, then a 0 bit: one chip, no discrepancy.
    EXPECT_EQ(status & 0xE0, 0x40);
}

} // namespace ds2482_connection_test
