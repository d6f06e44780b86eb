/*
 * Runs initQorinCANFD against a fake register file and checks the writes, the waits and the log.
 * CanFdRegisters plays the hardware by clearing busy bits on read, unless a test scripts the
 * answers or keeps a register stuck. The fixture opens device 0 with two channels and records the
 * pauses instead of sleeping. Tests that need log lines call runLogged, which leaves the return
 * value of the run in result.
 */
#include "qorin_api/top_level_api/boards/CANFD/board_init_canfd.h"
#include "qorin_api/top_level_api/boards/CANFD/canfd_board_family.h"

#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/testing/fake_sleep_context.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/register_file_backend.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <string>

namespace board_init_canfd_test {

using namespace canfd_board;

constexpr uint32_t kBar = 1;

uint32_t core(int ch, uint32_t base = kCoreModeSettings)
{
    return base + kCoreStride * static_cast<uint32_t>(ch);
}
uint32_t spi(int ch, uint32_t base)
{
    return base + kSpiStride * static_cast<uint32_t>(ch);
}

// The FPGA's busy bits: the transceiver reset bit and the SPI controller's two busy bits read 0
// unless the test keeps them set; a register may also answer a scripted sequence first.
class CanFdRegisters : public qn_testing::RegisterFileBackend {
public:
    using RegisterFileBackend::RegisterFileBackend;

    uint32_t registerRead(void* h, uint32_t bar, uint32_t offset, uint32_t* data) override
    {
        const uint32_t status = RegisterFileBackend::registerRead(h, bar, offset, data);
        // Any other status goes back as it is, without using up a scripted answer.
        if (status != 512)
            return status;
        // Indexing creates an empty queue for an offset that has none, which then falls through to
        // the busy-bit handling.
        auto& queue = scripted[offset];
        if (!queue.empty()) {
            *data = queue.front();
            // Scripted answers are handed out once each and unmasked, so a test can show busy bits
            // in them. When the queue is empty, the register file answers again.
            queue.pop_front();
        } else if (stuck.count(offset) == 0) {
            *data &= ~busyBits(offset);
        }
        return status;
    }
    size_t readsOf(uint32_t offset) const
    {
        return static_cast<size_t>(
            std::count_if(reads().begin(), reads().end(), [&](const auto& r) { return r.second == offset; }));
    }

    // Both maps are keyed by offset alone. For stuck only the presence of the key counts, not the
    // value stored under it.
    std::map<uint32_t, std::deque<uint32_t>> scripted;
    std::map<uint32_t, bool> stuck;

private:
    static uint32_t busyBits(uint32_t offset)
    {
        // Covers the SPI blocks of four channels; elsewhere, as in the core registers, no bit is
        // treated as busy.
        if (offset >= kSpiControl && offset < kSpiControl + 4 * kSpiStride) {
            // Reduces the offset to its place in the channel's block: 0x6324 gives 0x24 % 0x20 =
            // 4, the control register with busy bits 16 and 17, and 0x6328 gives 8, the reset
            // register with bit 0.
            const uint32_t within = (offset - 0x6300) % kSpiStride;
            return within == 0x04 ? 0x30000U : within == 0x08 ? 1U : 0U;
        }
        return 0;
    }
};

class InitQorinCanFd : public ::testing::Test {
protected:
    InitQorinCanFd()
    {
        deviceTable().count = 1;
        table.record(0).DrvHandle = &handle_;
        table.record(0).m_opened = 1;
        table.record(0).m_channel_counts.canfd = 2;
    }

    // The developer log's lines of this run, errors only.
    std::vector<std::string> runLogged()
    {
        log_test::LogEnvironment environment;
        const auto file = environment.dir / "dev.log";
        log_test::setUp({}, 0, file, 0);
        uni::log::setLogLevel(7);
        result = canfd_board::initQorinCANFD(0);
        // The log has to be flushed before the file is read and is shut down only afterwards, so
        // that the lines of this run are complete.
        uni::log::flush();
        std::vector<std::string> lines = log_test::messages(file);
        uni::log::shutdown();
        return lines;
    }

    static size_t containing(const std::vector<std::string>& lines, const std::string& text)
    {
        // Counts lines that contain the text, not occurrences, so a line with two matches counts
        // once.
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(),
                                                  [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }

    qn_testing::ScopedDeviceTable table;
    CanFdRegisters registers {DevGetBackendMode()};
    qn_testing::FakeSleepContext sleeps;
    // Starts at -1, which is neither success nor the expected error, so a check without a run
    // cannot pass.
    int32_t result = -1;

private:
    int handle_ = 0;
};

TEST_F(InitQorinCanFd, ResetsSetsUpTheTransceiversAndSetsTheModeBits)
{
    // Bit 16 has to be added to this 5, which gives 0x00010005 and shows that the register is read
    // before it is written.
    registers.preset(kBar, core(1, kCoreRegister68), 0x00000005);
    // Read-ready wait, then the configuration's read, then the write-done wait of channel 0.
    registers.scripted[spi(0, kSpiControl)] = {0x00000007, 0x00030007, 0x00000005};
    EXPECT_EQ(canfd_board::initQorinCANFD(0), 0);
    for (int ch = 0; ch < 2; ++ch) {
        SCOPED_TRACE(ch);
        // The register file keeps the 1 of the reset, so the configuration reads 1 and writes 1 |
        // 2 = 3.
        EXPECT_EQ(registers.writesTo(kBar, core(ch)), (std::vector<uint32_t> {1, 3})) << "reset, then bit 1";
        EXPECT_EQ(registers.writesTo(kBar, spi(ch, kTransceiverReset)), (std::vector<uint32_t> {1}));
        EXPECT_EQ(registers.writesTo(kBar, spi(ch, kSpiReadSelect)), (std::vector<uint32_t> {1}));
    }
    // The first scripted answer, 7, has bit 17 clear and ends the read-ready wait at once. The
    // second is the one modified: 0x00030007 keeps its upper bits and gets 5 in the lowest three.
    EXPECT_EQ(registers.writesTo(kBar, spi(0, kSpiControl)), (std::vector<uint32_t> {0x00030005}))
        << "the operation field becomes 5, the bits above it stay";
    EXPECT_EQ(registers.writesTo(kBar, core(1, kCoreRegister68)), (std::vector<uint32_t> {0x00010005}));
    EXPECT_TRUE(registers.writesTo(kBar, core(2)).empty()) << "two channels only";
    EXPECT_TRUE(sleeps.sleeps().empty()) << "no bit was busy";
}

TEST_F(InitQorinCanFd, NoChannelsTouchNoRegister)
{
    table.record(0).m_channel_counts.canfd = 0;
    EXPECT_EQ(canfd_board::initQorinCANFD(0), 0);
    EXPECT_TRUE(registers.reads().empty());
    EXPECT_TRUE(registers.writes().empty());
}

TEST_F(InitQorinCanFd, AtMostFourChannels)
{
    table.record(0).m_channel_counts.canfd = 9;
    EXPECT_EQ(canfd_board::initQorinCANFD(0), 0);
    // Channel 3 is the last one served, with its reset and its mode write; the count of 9 is cut
    // to 4.
    EXPECT_EQ(registers.writesTo(kBar, core(3)).size(), 2U);
    EXPECT_TRUE(registers.writesTo(kBar, core(4)).empty());
}

TEST_F(InitQorinCanFd, AStuckResetBitFailsItsChannelWhileTheSpiStepsStillRun)
{
    // The 1 written by the reset step is now read back unchanged, so the wait runs to its limit.
    registers.stuck[spi(1, kTransceiverReset)] = true;
    const std::vector<std::string> lines = runLogged();
    EXPECT_EQ(result, ERR_INTERNAL_ERROR);
    EXPECT_EQ(registers.readsOf(spi(1, kTransceiverReset)), static_cast<size_t>(kWaitReads));
    // 201 reads have 200 pauses between them, each of 1 ms.
    EXPECT_EQ(sleeps.sleeps(), std::vector<uint32_t>(kWaitReads - 1, 1));
    EXPECT_EQ(containing(lines, "Reached SPI timeout limit while trying to reset transceiver for channel:  int channel = 1,"), 1U);
    // The time-out drops channel 1 from the reset list only. The SPI steps and the core
    // configuration use other lists and still reach the channel.
    EXPECT_EQ(registers.writesTo(kBar, spi(1, kSpiReadSelect)), (std::vector<uint32_t> {1}));
    EXPECT_EQ(registers.writesTo(kBar, spi(1, kSpiControl)), (std::vector<uint32_t> {5}));
    EXPECT_EQ(registers.writesTo(kBar, core(1)), (std::vector<uint32_t> {1, 3}));
}

TEST_F(InitQorinCanFd, TwoFailedResetWritesRepeatTheResultAfterEveryLaterStep)
{
    // Both core resets fail, which drops both channels from the core list in the first step.
    registers.failWrites(kBar, core(0));
    registers.failWrites(kBar, core(1));
    const std::vector<std::string> lines = runLogged();
    EXPECT_EQ(result, ERR_INTERNAL_ERROR);
    EXPECT_EQ(containing(lines, "Writing to register failed for channel: "), 2U);
    // The scope's entry text leads its first record only.
    EXPECT_EQ(containing(lines, "Entering initQorinCANFD( int boardno = 0,) : ERR_INTERNAL_ERROR (100010)"), 1U);
    // One line for each of the seven steps: the reset itself and the six after it, which carry the
    // error along.
    EXPECT_EQ(containing(lines, "ERR_INTERNAL_ERROR (100010)"), 7U);
    EXPECT_TRUE(registers.writesTo(kBar, core(0, kCoreRegister68)).empty()) << "skipped in the FPGA configuration";
    // The transceiver reset and the SPI set-up do not depend on the core's entry and go ahead.
    EXPECT_EQ(registers.writesTo(kBar, spi(0, kTransceiverReset)), (std::vector<uint32_t> {1}));
    EXPECT_EQ(registers.writesTo(kBar, spi(0, kSpiControl)), (std::vector<uint32_t> {5}));
}

TEST_F(InitQorinCanFd, AFailedModeWriteStillSetsBit16)
{
    // Installed over the fixture's: the reset write of 1 lands, the configuration's 3 does not.
    class RefuseModeBit : public CanFdRegisters {
    public:
        using CanFdRegisters::CanFdRegisters;
        uint32_t registerWrite(void* h, uint32_t bar, uint32_t offset, uint32_t data) override
        {
            // Returning 0 reports a failed write. Only the value 3 to channel 0's mode settings is
            // refused, so the reset write of 1 before it succeeds.
            return offset == kCoreModeSettings && data == 3 ? 0 : CanFdRegisters::registerWrite(h, bar, offset, data);
        }
    } refusing {DevGetBackendMode()};
    table.record(0).m_channel_counts.canfd = 1;
    const std::vector<std::string> lines = runLogged();
    EXPECT_EQ(result, ERR_INTERNAL_ERROR);
    EXPECT_EQ(containing(lines, "Error while waiting for modifying mode settings register of channel:  int channel = 0,"), 1U);
    // The register starts at 0 here, so the write holds bit 16 alone. It comes although the
    // channel has just failed.
    EXPECT_EQ(refusing.writesTo(kBar, kCoreRegister68), (std::vector<uint32_t> {0x10000}));
}

// A read the device layer does not answer is no cleared bit: the channel fails, and a register
// that cannot be read is not written back.
TEST_F(InitQorinCanFd, FailedReadsFailTheChannelAndWriteNothing)
{
    table.record(0).m_channel_counts.canfd = 1;
    // Two registers of the same channel cannot be read: the SPI control, which ends the read-ready
    // wait at its first read, and the mode settings, which stops the last step from writing them.
    registers.failReads(kBar, spi(0, kSpiControl));
    registers.failReads(kBar, core(0));
    const std::vector<std::string> lines = runLogged();
    EXPECT_EQ(result, ERR_INTERNAL_ERROR);
    EXPECT_EQ(containing(lines, "waiting for ip core to be ready for read operation:  int channel = 0,"), 1U);
    // The failed wait has dropped the channel from the SPI list, so the configuration step does
    // not touch the control register.
    EXPECT_TRUE(registers.writesTo(kBar, kSpiControl).empty());
    EXPECT_EQ(registers.writesTo(kBar, core(0)), (std::vector<uint32_t> {1})) << "the reset only";
    EXPECT_EQ(containing(lines, "modifying mode settings register of channel:  int channel = 0,"), 1U);
    EXPECT_EQ(registers.writesTo(kBar, kCoreRegister68), (std::vector<uint32_t> {0x10000}));
}

TEST(CanFdBoardFamily, RegistersItsInitialisationAndDiUpdater)
{
    const board_plugins::BoardFamily family = canfd_board::boardFamily();
    // The size is asserted before the element is used, because indexing an empty vector is
    // undefined.
    ASSERT_EQ(family.initSequences.size(), 1U);
    EXPECT_EQ(family.initSequences[0].name, "initQorinCANFD");
    ASSERT_EQ(family.diUpdaters.size(), 1U);
    EXPECT_EQ(family.diUpdaters[0].key, "DiUpdate_CANFD");
}

} // namespace board_init_canfd_test
