#include "qorin_api/sim/one_wire/ds2431.h"
#include "qorin_api/sim/one_wire/ow_master.h"

#include "box_link.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace box_test::km43_device_test {

using namespace std::chrono_literals;
using qorin_api_sim::uart::KM43Device;
using qorin_api_sim::uart::kKm43RegisterDefaults;

// A random read of count EEPROM bytes from the address: write the address, then a repeated
// start into the read.
Bytes eepromRead(uint16_t address, uint8_t count)
{
    return text("S") + Bytes{0xA0, 0x02, static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address)} +
           text("S") + Bytes{0xA1, count} + text("P");
}

TEST(KM43Device, RegisterDefaultsTable)
{
    EXPECT_EQ(kKm43RegisterDefaults.size(), 11U);
    EXPECT_EQ(kKm43RegisterDefaults[0], 0xF0);
    EXPECT_EQ(kKm43RegisterDefaults[4], 0x00);
    EXPECT_EQ(kKm43RegisterDefaults[6], 0x26);
    EXPECT_EQ(kKm43RegisterDefaults[10], 0xF0);
}

TEST(KM43Device, Commands)
{
    struct Case {
        const char* name;
        Bytes bytes;
        Bytes replies;
        uint8_t ioState;
    };
    const Case cases[] = {
        {"read port", text("IP"), {0x00}, 0x00},
        {"write port: the first P is the value", text("O") + Bytes{0x50} + text("P"), {}, 0x50},
        {"write port of the value P", text("OPP"), {}, 'P'},
        {"write port with two values changes nothing", text("O") + Bytes{1, 2} + text("P"), {}, 0x00},
        {"read registers skips those beyond 10", text("R") + Bytes{0x00, 0x0A, 0x0B} + text("P"), {0xF0, 0xF0}, 0x00},
        {"write registers, then read the port", text("W") + Bytes{0x04, 0x12} + text("PIP"), {0x12}, 0x12},
        {"write registers: a P in the value position is data", text("W") + Bytes{0x04} + text("PP"), {}, 'P'},
        {"write registers ignores register 11", text("W") + Bytes{0x0B, 0x01} + text("PR") + Bytes{0x0B} + text("P"),
         {}, 0x00},
        {"an I2C write whose data byte is P, then a read after a repeated start",
         text("S") + Bytes{0xA0, 0x03, 0x01, 0x00} + text("PP") + eepromRead(0x0100, 1), {'P'}, 0x00},
        {"a read from an address without a child", text("S") + Bytes{0x41, 0x03} + text("P"), {0xFF, 0xFF, 0xFF}, 0x00},
        {"the identity image header", eepromRead(0, 4), {0xE7, 0x43, 0x0D, 0x00}, 0x00},
        {"a zero-length write does not leave the child waiting",
         text("S") + Bytes{0xA0, 0x00} + text("P") + eepromRead(0, 1), {0xE7}, 0x00},
        {"the I2C address byte P does not end the command", text("S") + Bytes{'P', 0x00} + text("PIP"), {0x00}, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxLink link;
        EXPECT_EQ(link.exchange(c.bytes), c.replies);
        EXPECT_EQ(link.box.ioState(), c.ioState);
        EXPECT_EQ(link.box.parserState(), KM43Device::Parser::Idle);
    }
}

TEST(KM43Device, RefusedBytes)
{
    BoxLink link;
    EXPECT_EQ(link.box.writeByte('X'), ApiFailed);
    EXPECT_EQ(link.box.parserState(), KM43Device::Parser::Idle);
    uint8_t byte = 0x77;
    EXPECT_EQ(link.box.readByte(&byte), ApiFailed);
    EXPECT_EQ(byte, 0x77);
    // A command that runs on past the longest the bridge takes is dropped.
    link.send(text("R"));
    link.send(Bytes(258, 0x01));
    EXPECT_EQ(link.box.writeByte(0x01), ApiFailed);
    EXPECT_EQ(link.exchange(text("IP")), Bytes{0x00});
}

// Commands written without reading their replies: the replies stop at the receive FIFO's depth,
// the oldest stay and the newest are lost, and the box answers in full once they are read.
TEST(KM43Device, RepliesStopAtTheReceiveFifoDepth)
{
    const size_t depth = KM43Device::kReplyFifoDepth;
    BoxLink link;
    // Each command queues the value it has just set: the replies count the commands.
    Bytes kept;
    for (size_t i = 0; i < depth + 3; ++i) {
        const auto value = static_cast<uint8_t>(i * 7);
        link.send(text("O") + Bytes{value} + text("PIP"));
        if (i < depth)
            kept.push_back(value);
    }
    EXPECT_EQ(link.box.ioState(), static_cast<uint8_t>((depth + 2) * 7)); // every command was carried out
    EXPECT_EQ(link.box.queuedReplies(), depth);
    EXPECT_EQ(link.drain(), kept);
    EXPECT_EQ(link.exchange(text("IP")), Bytes{static_cast<uint8_t>((depth + 2) * 7)});
}

// The depth holds four of the longest replies whole; a reply that runs past it keeps its first
// bytes, and a read whose bytes are all lost still moves the EEPROM's address on.
TEST(KM43Device, ReplyFifoHoldsFourLongestReplies)
{
    const size_t depth = KM43Device::kReplyFifoDepth;
    BoxLink link;
    const Bytes longest = text("R") + Bytes(KM43Device::kLongestReply, 0x06) + text("P");
    ASSERT_EQ(longest.size(), KM43Device::kLongestCommand);
    for (int i = 0; i < 4; ++i)
        link.send(longest);
    EXPECT_EQ(link.box.queuedReplies(), depth);
    link.send(eepromRead(0, 2));
    EXPECT_EQ(link.box.queuedReplies(), depth);
    EXPECT_EQ(link.drain(), Bytes(depth, 0x26));
    // The current address read goes on behind the two lost bytes of the identity's magic.
    EXPECT_EQ(link.exchange(text("S") + Bytes{0xA1, 0x01} + text("P")), Bytes{0x0D});

    for (size_t i = 0; i + 2 < depth; ++i)
        link.send(text("IP"));
    link.send(eepromRead(0, 4));
    const Bytes replies = link.drain();
    ASSERT_EQ(replies.size(), depth);
    EXPECT_EQ(Bytes(replies.end() - 2, replies.end()), (Bytes{0xE7, 0x43}));
    EXPECT_EQ(link.exchange(eepromRead(0, 4)), (Bytes{0xE7, 0x43, 0x0D, 0x00}));
}

TEST(KM43Device, PowerDownUntilSilenceOrReset)
{
    BoxLink link;
    link.send(text("Z") + Bytes{0x5A, 0xA5} + text("P"));
    EXPECT_EQ(link.box.parserState(), KM43Device::Parser::PoweredDown);
    link.send(text("IP"), ApiPowerDown);
    link.wait(654999999ns); // not yet silence, and the byte starts the wait again
    link.send(text("I"), ApiPowerDown);
    link.wait(655ms);
    EXPECT_EQ(link.exchange(text("IP")), Bytes{0x00});

    link.send(text("Z") + Bytes{0x5A, 0xA5} + text("P"));
    EXPECT_TRUE(link.box.reset());
    EXPECT_EQ(link.exchange(text("IP")), Bytes{0x00});

    link.send(text("Z") + Bytes{0x5A, 0xA4} + text("P")); // wrong key: back to idle
    EXPECT_EQ(link.exchange(text("IP")), Bytes{0x00});
}

TEST(KM43Device, SilenceEndsACommandMidway)
{
    BoxLink link;
    link.send(text("S") + Bytes{0xA0, 0x03, 0x30, 0x00, 0x77});
    link.wait(700ms);
    EXPECT_EQ(link.box.writeByte('P'), ApiFailed); // a new command, and P is no command letter
    EXPECT_EQ(link.exchange(eepromRead(0x3000, 1)), Bytes{0x00});
    link.send(text("W") + Bytes{0x04, 0x33} + text("P"));
    EXPECT_TRUE(link.box.reset());
    EXPECT_EQ(link.box.ioState(), 0x00); // reset restores the registers
}

TEST(KM43Device, AttachTedsChip)
{
    BoxLink link;
    auto chip = std::make_shared<qorin_api_sim::ds2431::Device>(7);
    EXPECT_FALSE(link.box.attachTedsChip(16, chip));
    EXPECT_TRUE(link.box.attachTedsChip(15, chip));
    auto bridge = std::dynamic_pointer_cast<IfOWMaster>(link.box.child(0x19));
    ASSERT_TRUE(bridge);
    EXPECT_EQ(bridge->getDevice(7), chip);
    EXPECT_TRUE(bridge->getDevice(1)); // channel 9 populated at construction
    EXPECT_FALSE(bridge->getDevice(2));
}

TEST(KM43Device, ConstructionNeedsTheTedsParserManager)
{
    ASSERT_FALSE(QorinTEDSParserMgr::hasInstance());
    try {
        KM43Device box(0);
        FAIL() << "constructed without the templates";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Singleton not instantiated");
    }
}

} // namespace box_test::km43_device_test
