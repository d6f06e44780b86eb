#include "qorin_api/top_level_api/mcu/mcu_access_stm32.h"

#include "qorin_api/top_level_api/mcu/test/mcu_dev_log.h"
#include "qorin_api/top_level_api/mcu/test/scripted_mcu_link.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <stdexcept>
#include <utility>
#include <vector>

namespace mcu_access_stm32_test {

using Bytes = std::vector<uint8_t>;
using mcu_access::MCUAccessStm32;

class ThrowingReset : public mcu_access::IfMCUReset {
public:
    int32_t resetDevice(uint32_t) override { throw std::runtime_error("Singleton not instantiated"); }
};

class Stm32Protocol : public ::testing::Test {
protected:
    mcu_test::ManualMcuClock clock;
    std::shared_ptr<mcu_test::ScriptedMcuLink> link = std::make_shared<mcu_test::ScriptedMcuLink>(clock);
    MCUAccessStm32 mcu {3, nullptr, link, link, clock};

    // A read drains the link first, so the MCU answers only once the frames are out: an
    // acknowledge after the command (2 bytes), the address (7) and the length (9), then `reply`.
    void answerRead(const std::vector<std::pair<uint8_t, int32_t>>& reply)
    {
        link->onWrite = [this, reply](uint8_t) {
            const size_t sent = link->written.size();
            if (sent == 2 || sent == 7 || sent == 9)
                link->acks(1);
            if (sent == 9)
                for (const auto& [value, status] : reply)
                    link->reply(value, status);
        };
    }
};

TEST_F(Stm32Protocol, FramesGoOutInWireOrder)
{
    link->acks(1);
    EXPECT_EQ(mcu.sendAddress(0x08000100), 0);
    EXPECT_EQ(link->written, (Bytes {0x08, 0x00, 0x01, 0x00, 0x09}));

    link->written.clear();
    link->acks(1);
    EXPECT_EQ(mcu.sendDataFrame({0xAB}), 0);
    EXPECT_EQ(link->written, (Bytes {0x00, 0xAB, 0xAB}));

    link->written.clear();
    link->acks(1);
    EXPECT_EQ(mcu.sendReadLength(4), 0);
    EXPECT_EQ(link->written, (Bytes {0x03, 0xFC}));

    link->written.clear();
    link->acks(3);
    EXPECT_EQ(mcu.sendCommand(5), 0);
    EXPECT_EQ(mcu.sendCommand(mcu_access::ReadMemory), 0);
    EXPECT_EQ(mcu.sendCommand(mcu_access::ExtendedErase), 0);
    EXPECT_EQ(link->written, (Bytes {0x00, 0xFF, 0x11, 0xEE, 0x44, 0xBB}));
    EXPECT_EQ(mcu.getFlashBaseAddress(), 0x08000000u);
}

TEST_F(Stm32Protocol, ConstructionSelectsTheApplicationSettingOrThrows)
{
    EXPECT_EQ(link->baudrates, (std::vector<uint32_t> {mcu_access::Application}));
    link->baudrateResult = ERR_SET_VALUE;
    EXPECT_THROW(MCUAccessStm32(3, nullptr, link, link, clock), std::runtime_error);
}

TEST_F(Stm32Protocol, AcknowledgeWaits)
{
    // A marked 0x79 and foreign bytes are skipped; the plain 0x79 ends the wait.
    link->reply(0x79, mcu_access::MarkedByte);
    link->reply(0x42);
    link->reply(0x79);
    EXPECT_EQ(mcu.waitForAck(500), 0);
    EXPECT_EQ(link->polls, 3);

    // Nothing arrives: the whole time-out passes.
    EXPECT_EQ(mcu.waitForAck(500), ERR_INTERNAL_ERROR);
    EXPECT_GE(clock.elapsedMs(), 500);

    // Time-out 0 reads the link exactly once.
    link->polls = 0;
    EXPECT_EQ(mcu.waitForAck(0), ERR_INTERNAL_ERROR);
    EXPECT_EQ(link->polls, 1);

    // The negative acknowledge ends the wait at once, even the 60 s one.
    const int64_t before = clock.elapsedMs();
    link->reply(0x1F);
    link->acks(1);
    EXPECT_EQ(mcu.waitForAck(60000), ERR_INTERNAL_ERROR);
    EXPECT_EQ(clock.elapsedMs(), before);
    EXPECT_EQ(link->replies.size(), 1u);
}

TEST_F(Stm32Protocol, WaitForByteDrainsTheLink)
{
    link->reply(0x01);
    link->reply(0x02, mcu_access::NotDelivered);
    EXPECT_EQ(mcu.waitForByte(1000), 0);
    EXPECT_TRUE(link->replies.empty());
    EXPECT_EQ(link->polls, 3);
}

TEST_F(Stm32Protocol, WriteDataCutsBlocksOf256)
{
    EXPECT_EQ(mcu.writeData(0x08000000, {}), 0);
    EXPECT_TRUE(link->written.empty());

    link->acks(6);
    const Bytes data(257, 0x5A);
    EXPECT_EQ(mcu.writeData(0x08000000, data), 0);
    // command, address, 256-byte frame; command, address, 1-byte frame
    ASSERT_EQ(link->written.size(), 2 + 5 + 258 + 2 + 5 + 3u);
    const Bytes secondAddress(link->written.begin() + 267, link->written.begin() + 272);
    EXPECT_EQ(secondAddress, (Bytes {0x08, 0x00, 0x01, 0x00, 0x09}));
}

TEST_F(Stm32Protocol, WriteDataRefusesWrappingRangesAndBadBlocks)
{
    EXPECT_EQ(mcu.writeData(0xFFFFFFFF, {1, 2}), ERR_INTERNAL_ERROR);
    EXPECT_EQ(mcu.writeDataBlock(0, {}), ERR_INTERNAL_ERROR);
    EXPECT_EQ(mcu.writeDataBlock(0, Bytes(257)), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(link->written.empty());

    // The last byte of the address space is still writable.
    link->acks(3);
    EXPECT_EQ(mcu.writeData(0xFFFFFFFF, {1}), 0);
}

TEST_F(Stm32Protocol, BlockWriteStartsOverAfterAFailedFrame)
{
    // Two tries lose the address acknowledge, the third goes through.
    for (int i = 0; i < 2; ++i) {
        link->acks(1);
        link->reply(0x1F);
    }
    link->acks(3);
    EXPECT_EQ(mcu.writeDataBlock(0x20000000, {7}), 0);
    int commandFrames = 0;
    for (size_t i = 0; i + 1 < link->written.size(); ++i)
        commandFrames += link->written[i] == 0x31 && link->written[i + 1] == 0xCE ? 1 : 0;
    EXPECT_EQ(commandFrames, 3);

    // Five failed tries answer the internal error, not the step's code.
    link->writeResult = ERR_SET_VALUE;
    EXPECT_EQ(mcu.writeDataBlock(0x20000000, {7}), ERR_INTERNAL_ERROR);
}

TEST_F(Stm32Protocol, ReadDataCollectsTheReply)
{
    link->reply(0x55); // stale, drained before the command
    answerRead({{0xDE, mcu_access::Byte}, {0xAD, mcu_access::Byte}, {0x99, mcu_access::MarkedByte},
                {0xBE, mcu_access::Byte}, {0xEF, mcu_access::Byte}});
    Bytes out;
    EXPECT_EQ(mcu.readData(0x100, 4, out), 0);
    EXPECT_EQ(out, (Bytes {0xDE, 0xAD, 0xBE, 0xEF}));
    EXPECT_EQ(link->written, (Bytes {0x11, 0xEE, 0x00, 0x00, 0x01, 0x00, 0x01, 0x03, 0xFC}));
}

TEST_F(Stm32Protocol, ReadDataShortReplyAndBadLengths)
{
    answerRead({{1, mcu_access::Byte}, {2, mcu_access::Byte}, {3, mcu_access::Byte}});
    Bytes out;
    const int64_t before = clock.elapsedMs();
    EXPECT_EQ(mcu.readData(0, 4, out), ERR_GET_VALUE);
    EXPECT_EQ(out, (Bytes {1, 2, 3}));
    EXPECT_GE(clock.elapsedMs() - before, 200);

    link->onWrite = nullptr;
    link->written.clear();
    for (const size_t len : {size_t {0}, size_t {257}}) {
        EXPECT_EQ(mcu.readData(0, len, out), ERR_INTERNAL_ERROR);
        EXPECT_TRUE(link->written.empty());
    }
}

TEST_F(Stm32Protocol, EraseWaitsForTheLongAcknowledge)
{
    link->acks(2);
    EXPECT_EQ(mcu.eraseFlash(), 0);
    EXPECT_EQ(link->written, (Bytes {0x44, 0xBB, 0xFF, 0xFF, 0x00}));

    link->written.clear();
    link->acks(1);
    const int64_t before = clock.elapsedMs();
    EXPECT_EQ(mcu.eraseFlash(), ERR_INTERNAL_ERROR);
    EXPECT_GE(clock.elapsedMs() - before, 60000);
}

TEST_F(Stm32Protocol, ResetDeviceNeedsAResetObjectAndContainsItsExceptions)
{
    EXPECT_EQ(mcu.resetDevice(mcu_access::Bootloader), ERR_INTERNAL_ERROR);
    MCUAccessStm32 withReset(3, std::make_shared<ThrowingReset>(), link, link, clock);
    EXPECT_EQ(withReset.resetDevice(mcu_access::Bootloader), ERR_INTERNAL_ERROR);
}

// The protocol's lines in the developer log.
class Stm32ProtocolLog : public Stm32Protocol {
protected:
    mcu_test::McuDevLog log;
};

TEST_F(Stm32ProtocolLog, FailuresCarryTheEntryTextOnce)
{
    uni::log::setLogLevel(7);
    link->writeResult = ERR_SET_VALUE;
    EXPECT_EQ(mcu.sendAddress(0x08000000), ERR_SET_VALUE);
    EXPECT_EQ(log_test::messages(log.file),
              (std::vector<std::string> {"Entering sendAddress( uint32 address = 0x08000000,) : ERR_SET_VALUE (0x0308)",
                                         "... exiting sendAddress."}));

    // Warnings let the frame go on; each byte's warning after the first carries the name alone.
    log.restartIn("second.log");
    uni::log::setLogLevel(6);
    link->writeResult = -ERR_SET_VALUE;
    link->acks(1);
    EXPECT_EQ(mcu.sendCommand(mcu_access::WriteMemory), 0);
    const std::string warning = LookupErrorConstantText(-ERR_SET_VALUE);
    EXPECT_EQ(log_test::messages(log.file),
              (std::vector<std::string> {"Entering sendCommand( uint32 command = 0x00000001,) : " + warning, warning,
                                         "... exiting sendCommand."}));
}

TEST_F(Stm32ProtocolLog, CallLinesOfAReadAtTheFunctionLevel)
{
    uni::log::setLogLevel(3);
    answerRead({{1, mcu_access::Byte}});
    Bytes out;
    EXPECT_EQ(mcu.readData(0x100, 1, out), 0);
    EXPECT_EQ(log_test::messages(log.file),
              (std::vector<std::string> {"Entering readData( uint32 start_address = 0x00000100, size_t data_len = 1,) : Call",
                                         "Entering sendCommand( uint32 command = 0x00000000,) : Call",
                                         "... exiting sendCommand.",
                                         "Entering sendAddress( uint32 address = 0x00000100,) : Call",
                                         "... exiting sendAddress.", "... exiting readData."}));

    // Above the function level only failures are written.
    log.restartIn("second.log");
    uni::log::setLogLevel(4);
    link->written.clear();
    answerRead({{1, mcu_access::Byte}});
    EXPECT_EQ(mcu.readData(0x100, 1, out), 0);
    // Unanswered: every try's command frame fails, the block write gives up after the fifth.
    EXPECT_EQ(mcu.writeData(0x100, {1}), ERR_INTERNAL_ERROR);
    const std::string failed = LookupErrorConstantText(ERR_INTERNAL_ERROR);
    std::vector<std::string> expected;
    for (int attempt = 0; attempt < 5; ++attempt) {
        expected.push_back("Entering sendCommand( uint32 command = 0x00000001,) : " + failed);
        expected.push_back("... exiting sendCommand.");
        expected.push_back(attempt == 0
                               ? "Entering writeDataBlock( uint32 start_address = 0x00000100, size_t data.size() = 1,) : " + failed
                               : failed);
    }
    expected.push_back("... exiting writeDataBlock.");
    expected.push_back("Entering writeData( uint32 start_address = 0x00000100,) : " + failed);
    expected.push_back("... exiting writeData.");
    EXPECT_EQ(log_test::messages(log.file), expected);
}

} // namespace mcu_access_stm32_test
