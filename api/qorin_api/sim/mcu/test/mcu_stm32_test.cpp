#include "qorin_api/sim/mcu/mcu_stm32.h"

#include "boot_loader_link.h"

#include "uni/api_support/base64.h"

#include <gtest/gtest.h>

#include <sstream>

namespace mcu_test::mcu_stm32_test {

using mcu_sim::MCUSTM32;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kFlash = 0x08000000;
const Bytes kData = {0xDE, 0xAD, 0xBE, 0xEF};

void bootIntoLoader(MCUSTM32& mcu)
{
    mcu.setBootMode(1);
    mcu.reset();
}

TEST(MCUSTM32, NewModelAnswersWithoutSynchronisation)
{
    MCUSTM32 mcu(false);
    BootLoaderLink link(mcu);
    EXPECT_EQ(mcu.operationModeName(), "NormalMode");
    EXPECT_TRUE(mcu.isRxEmpty());
    EXPECT_EQ(mcu.readByte(), 0);
    EXPECT_EQ(link.send(BootLoaderLink::command(0x11)), Bytes{kAck});
}

TEST(MCUSTM32, WriteAndReadBackFlashInBootMode)
{
    MCUSTM32 mcu(false);
    BootLoaderLink link(mcu);
    bootIntoLoader(mcu);
    EXPECT_EQ(mcu.operationModeName(), "BootLoaderMode");
    EXPECT_EQ(link.send({0x11, 0xEE}), Bytes{}); // nothing before the synchronisation
    EXPECT_EQ(link.send({0x7F}), Bytes{kAck});
    EXPECT_EQ(link.writeMemory(kFlash, kData), (Bytes{kAck, kAck, kAck}));
    EXPECT_EQ(link.readMemory(kFlash, 4), readReplies(kData));
    EXPECT_EQ(mcu.readMemory(kFlash, 3), kData);
}

TEST(MCUSTM32, NormalModeSilentlyRefusesFlashWrites)
{
    MCUSTM32 mcu(false);
    BootLoaderLink link(mcu);
    EXPECT_EQ(link.writeMemory(kFlash, kData), (Bytes{kAck, kAck, kAck}));
    EXPECT_EQ(mcu.readMemory(kFlash, 3), Bytes(4, 0xFF));
    // Kind-1 windows stay writable: the controller timing block.
    EXPECT_EQ(link.writeMemory(0x1104, kData), (Bytes{kAck, kAck, kAck}));
    EXPECT_EQ(link.readMemory(0x20000104, 4), readReplies(kData));
}

TEST(MCUSTM32, RefusalsAnswerNackAndReturnToIdle)
{
    struct Case {
        const char* name;
        bool controller;
        uint32_t address;
        uint8_t count;
        Bytes replies;
    };
    const Bytes kRefused = {kAck, kAck, kNack};
    Bytes controllerBlock(178, 0);
    controllerBlock[0x150 - 0x108] = 0x5A;
    const Case cases[] = {
        {"address 4 has no window", false, 0x4, 1, kRefused},
        {"a read from 3 runs past its window", false, 0x3, 2, kRefused},
        {"the four bytes at 0", false, 0x0, 4, readReplies({0x03, 0x02, 0x01, 0x00})},
        {"0x1150 on the controller", true, 0x1150, 1, readReplies({0x5A})},
        {"0x1150 without the controller block", false, 0x1150, 1, kRefused},
        {"0x200 finds the window at 8 on the controller", true, 0x200, 1, kRefused},
        {"0x20B as well", true, 0x20B, 1, kRefused},
        {"0x20C on the controller", true, 0x20C, 4, readReplies({0, 0, 0, 0})},
        {"0x06900C00 finds the 0x00FF1100 window", true, 0x06900C00, 8, kRefused},
        {"a read from 0x1108 of the whole controller block", true, 0x1108, 178, readReplies(controllerBlock)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MCUSTM32 mcu(c.controller);
        mcu.writeMemory(0x20000150, {0x5A});
        BootLoaderLink link(mcu);
        EXPECT_EQ(link.readMemory(c.address, c.count), c.replies);
        // Back in Idle: the next pair is a command.
        EXPECT_EQ(link.send(BootLoaderLink::command(0x44)), Bytes{kAck});
    }
}

TEST(MCUSTM32, ChecksumErrors)
{
    MCUSTM32 mcu(false);
    BootLoaderLink link(mcu);
    EXPECT_EQ(link.send({0x11, 0xEF}), Bytes{kNack});
    EXPECT_EQ(link.send({0x7F, 0x80}), Bytes{kNack}); // no synchronisation in Idle
    EXPECT_EQ(link.send(BootLoaderLink::command(0x11)), Bytes{kAck});
    EXPECT_EQ(link.send({0x08, 0x00, 0x00, 0x00, 0x09}), Bytes{kNack});
    EXPECT_EQ(link.send(BootLoaderLink::command(0x11)), Bytes{kAck}); // a new command pair
    EXPECT_EQ(link.send(BootLoaderLink::address(kFlash)), Bytes{kAck});
    EXPECT_EQ(link.send({0x03, 0xFB}), Bytes{kNack});
    bootIntoLoader(mcu);
    link.send({0x7F});
    EXPECT_EQ(link.send(BootLoaderLink::command(0x31)), Bytes{kAck});
    EXPECT_EQ(link.send(BootLoaderLink::address(kFlash)), Bytes{kAck});
    EXPECT_EQ(link.send({0x01, 0xAA, 0xBB, 0x00}), Bytes{kNack});
    EXPECT_EQ(mcu.readMemory(kFlash, 1), Bytes(2, 0xFF));
}

TEST(MCUSTM32, MassEraseOnly)
{
    MCUSTM32 mcu(false);
    BootLoaderLink link(mcu);
    bootIntoLoader(mcu);
    link.send({0x7F});
    link.writeMemory(kFlash + 0x100, kData);
    mcu.setBootMode(0);
    mcu.reset(); // erase works under write protection as well
    EXPECT_EQ(link.send({0x44, 0xBB, 0xFF, 0xFE, 0x01}), (Bytes{kAck, kNack}));
    EXPECT_EQ(mcu.readMemory(kFlash + 0x100, 3), kData);
    EXPECT_EQ(link.send({0x44, 0xBB, 0xFF, 0xFF, 0x00}), (Bytes{kAck, kAck}));
    EXPECT_EQ(mcu.readMemory(kFlash + 0x100, 3), Bytes(4, 0xFF));
}

TEST(MCUSTM32, ResetKeepsRepliesAndIgnoresUnknownModes)
{
    MCUSTM32 mcu(false);
    BootLoaderLink link(mcu);
    mcu.writeByte(0x11);
    mcu.writeByte(0xEE);
    mcu.setBootMode(7);
    mcu.reset();
    EXPECT_EQ(mcu.operationModeName(), "NormalMode");
    // Still in ReadMemory with its state and protection unchanged; the ACK stayed queued.
    EXPECT_EQ(link.send(BootLoaderLink::address(0)), (Bytes{kAck, kAck}));
    EXPECT_EQ(link.send({0x03, 0xFC}), (Bytes{kAck, 0x03, 0x02, 0x01, 0x00}));
}

// Commands written without reading their replies: the replies stop at the receive FIFO's depth,
// the oldest stay and the newest are lost, and the protocol goes on as if they had been sent.
TEST(MCUSTM32, RepliesStopAtTheReceiveFifoDepth)
{
    const size_t depth = MCUSTM32::kReplyFifoDepth;
    MCUSTM32 mcu(false);
    BootLoaderLink link(mcu);
    for (size_t i = 0; i < depth; ++i) {
        mcu.writeByte(0x00); // a pair that is no command: NACK
        mcu.writeByte(0x00);
    }
    EXPECT_EQ(mcu.queuedReplies(), depth);
    for (uint8_t byte : BootLoaderLink::command(0x11))
        mcu.writeByte(byte); // its ACK is lost, and Read Memory waits for the address
    EXPECT_EQ(link.drain(), Bytes(depth, kNack));
    EXPECT_EQ(link.send(BootLoaderLink::address(0)), Bytes{kAck});
    EXPECT_EQ(link.send({0x03, 0xFC}), (Bytes{kAck, 0x03, 0x02, 0x01, 0x00}));
}

// The depth holds four of the longest replies whole; the next reply is cut where the FIFO fills.
TEST(MCUSTM32, ReplyFifoHoldsFourLongestReplies)
{
    MCUSTM32 mcu(false);
    BootLoaderLink link(mcu);
    Bytes longest = BootLoaderLink::command(0x11);
    const Bytes address = BootLoaderLink::address(kFlash);
    longest.insert(longest.end(), address.begin(), address.end());
    longest.insert(longest.end(), {0xFF, 0x00});
    for (int i = 0; i < 4; ++i) {
        for (uint8_t byte : longest)
            mcu.writeByte(byte);
    }
    EXPECT_EQ(mcu.queuedReplies(), MCUSTM32::kReplyFifoDepth);
    for (uint8_t byte : longest)
        mcu.writeByte(byte);
    Bytes expected;
    for (int i = 0; i < 4; ++i) {
        const Bytes one = readReplies(Bytes(256, 0xFF));
        ASSERT_EQ(one.size(), MCUSTM32::kLongestReply);
        expected.insert(expected.end(), one.begin(), one.end());
    }
    EXPECT_EQ(link.drain(), expected);

    for (size_t i = 0; i + 2 < MCUSTM32::kReplyFifoDepth; ++i) {
        mcu.writeByte(0x00);
        mcu.writeByte(0x00);
    }
    const Bytes cut = link.readMemory(0, 4);
    ASSERT_EQ(cut.size(), MCUSTM32::kReplyFifoDepth);
    EXPECT_EQ(Bytes(cut.end() - 3, cut.end()), (Bytes{kNack, kAck, kAck}));
    EXPECT_EQ(link.readMemory(0, 4), readReplies({0x03, 0x02, 0x01, 0x00}));
}

TEST(MCUSTM32, StateReport)
{
    MCUSTM32 mcu(false);
    mcu.writeMemory(0x1104, kData);
    pugi::xml_document document;
    const pugi::xml_node device = mcu.toXml(document);
    pugi::xml_node flash = device.child("StateInfo").child("MMU").child("FlashMemory");
    EXPECT_EQ(uni::base64Decode(flash.text().get()), Bytes(0x40000, 0xFF));
    flash.text().set("...");
    std::ostringstream text;
    device.print(text, "", pugi::format_raw);
    EXPECT_EQ(text.str(),
              "<Device PartNumber=\"STM32F207\"><StateInfo><OperationMode>NormalMode</OperationMode><MMU>"
              "<FlashMemory SizeByte=\"262144\">...</FlashMemory>"
              "<Accessor BaseAddress=\"0x00ff1100\" SizeByte=\"1\">AA==</Accessor>"
              "<Accessor BaseAddress=\"0x00001107\" SizeByte=\"1\">7w==</Accessor>"
              "<Accessor BaseAddress=\"0x00001106\" SizeByte=\"1\">vg==</Accessor>"
              "<Accessor BaseAddress=\"0x00001105\" SizeByte=\"1\">rQ==</Accessor>"
              "<Accessor BaseAddress=\"0x00001104\" SizeByte=\"1\">3g==</Accessor>"
              "<Accessor BaseAddress=\"0x00001101\" SizeByte=\"1\">AA==</Accessor>"
              "<Accessor BaseAddress=\"0x00001100\" SizeByte=\"1\">AA==</Accessor>"
              "<Accessor BaseAddress=\"0x00000008\" SizeByte=\"6\">AAAAAAAA</Accessor>"
              // %#010x prints zero without its prefix.
              "<Accessor BaseAddress=\"0000000000\" SizeByte=\"4\">AwIBAA==</Accessor>"
              "</MMU></StateInfo></Device>");
    EXPECT_FALSE(mcu.toXml(pugi::xml_node()));
}

} // namespace mcu_test::mcu_stm32_test
