/*
 * Checks how the reset objects of two MCU variants drive their control lines through register
 * writes, synchronise with the bootloader and get picked by the factory. The fixture puts a
 * recording backend under board 0 and a scripted link and manual clock under the MCU objects, so a
 * test triggers a reset and then compares the recorded writes, pauses and link traffic. Pauses and
 * link time-outs move the manual clock instead of real time, which lets the tests state durations
 * to the millisecond. The factory tests reuse the fixture but start from the board's property
 * document.
 */
#include "qorin_api/top_level_api/mcu/mcu_reset_stm32.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/testing/recording_device_backend.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/mcu/mcu_access_stm32.h"
#include "qorin_api/top_level_api/mcu/mcu_factory.h"
#include "qorin_api/top_level_api/mcu/test/mcu_dev_log.h"
#include "qorin_api/top_level_api/mcu/test/scripted_mcu_link.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace mcu_reset_stm32_test {

using Call = qn_testing::RecordingDeviceBackend::Call;
using Writes = std::vector<std::pair<uint64_t, uint64_t>>; // BAR 1 offset, value

// Bit 0 is set and bits 1, 6 and 7 are clear; bits 8 and 16 must survive each read-modify-write.
// Reads do not follow writes, so the expected values start from this constant and not from the
// value written before.
constexpr uint32_t kHeld = 0x00010101; // what every control register reads

// Board 0 whose registers read kHeld, with a reset object attached to a protocol object over a
// scripted link.
class McuReset : public ::testing::Test {
protected:
    McuReset()
    {
        // The members are built before this body runs, so the device table and backend are in
        // place when the manager is created; the destructor body likewise destroys the manager
        // before they go.
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 1;
        device.setResults("registerRead", {kHeld});
    }
    ~McuReset() override { QorinBoardMgr::DestroyInstance(); }

    // The two objects refer to each other, so the reset is made first, handed to the access and
    // attached last. The one link serves as byte channel and as baud-rate setter. A second call
    // replaces the access but keeps the link, whose records go on growing.
    template <class Reset>
    std::shared_ptr<Reset> attached()
    {
        auto reset = std::make_shared<Reset>(0, clock);
        access = std::make_shared<mcu_access::MCUAccessStm32>(0, reset, link, link, clock);
        reset->attach(link, access, link);
        return reset;
    }
    Writes writes() const
    {
        // Argument 2 is the offset and 3 the value; the BAR in argument 1 is dropped, so only
        // offsets and values are compared.
        Writes out;
        for (const Call& c : device.calls())
            if (c.operation == "registerWrite")
                out.emplace_back(c.arguments.at(2), c.arguments.at(3));
        return out;
    }
    // The bootloader acknowledges the n-th synchronisation byte.
    void bootloaderAnswers(int n)
    {
        // The count lives in the stored lambda and runs on between writes. The acknowledge is
        // queued during the write itself, so the read that follows finds it.
        link->onWrite = [this, n, count = 0](uint8_t byte) mutable {
            if (byte == 0x7F && ++count == n)
                link->acks(1);
        };
    }
    long syncBytes() const { return std::count(link->written.begin(), link->written.end(), 0x7F); }

    qn_testing::ScopedDeviceTable table;
    qn_testing::RecordingDeviceBackend device {DevGetBackendMode()};
    // Declared before the link, which keeps a reference to it, so the clock is built first and
    // destroyed later.
    mcu_test::ManualMcuClock clock;
    std::shared_ptr<mcu_test::ScriptedMcuLink> link = std::make_shared<mcu_test::ScriptedMcuLink>(clock);
    std::shared_ptr<mcu_access::MCUAccessStm32> access;
};

// Bit 1 selects the boot source and bit 0 is pulsed high for 1 ms: 0x10101 is written, then
// 0x10100. An application start has neither a start-up pause nor synchronisation bytes.
TEST_F(McuReset, CC2StartsFromFlashWithoutTalking)
{
    auto reset = attached<mcu_access::MCUResetStm32CC2>();
    EXPECT_EQ(reset->resetDevice(mcu_access::Application), 0);
    EXPECT_EQ(writes(), (Writes {{0xC44, (kHeld & ~0x2u) | 0x1}, {0xC44, kHeld & ~0x3u}}));
    EXPECT_EQ(clock.sleeps, (std::vector<uint32_t> {1}));
    EXPECT_TRUE(link->written.empty());
    EXPECT_EQ(link->baudrates.back(), mcu_access::Application);
}

TEST_F(McuReset, CC2BootloaderSynchronisesOnTheThirdByte)
{
    auto reset = attached<mcu_access::MCUResetStm32CC2>();
    bootloaderAnswers(3);
    EXPECT_EQ(access->resetDevice(mcu_access::Bootloader), 0);
    EXPECT_EQ(writes(), (Writes {{0xC44, kHeld | 0x3}, {0xC44, (kHeld | 0x2) & ~0x1u}}));
    EXPECT_EQ(link->baudrates.back(), mcu_access::Bootloader);
    EXPECT_EQ(syncBytes(), 3);
    // pulse, start-up, then a pause after each unanswered byte
    EXPECT_EQ(clock.sleeps, (std::vector<uint32_t> {1, 1000, 100, 100}));
    // The 1000 ms waits for an acknowledge pass inside the link, so they count here but are
    // missing from the sleeps above: 3202 ms in all.
    EXPECT_EQ(clock.elapsedMs(), 1 + 1000 + 1 + 2 * (1000 + 100)); // the drain polls once
}

// After nine tries 9900 ms have passed, still under the limit, so a tenth starts and ends at 11000
// ms. The start-up second is not part of the ten seconds; with it, fewer tries would fit.
TEST_F(McuReset, SilentBootloaderGivesUpAfterTenSeconds)
{
    auto reset = attached<mcu_access::MCUResetStm32CC2>();
    EXPECT_EQ(reset->resetDevice(mcu_access::Bootloader), ERR_INTERNAL_ERROR);
    EXPECT_EQ(syncBytes(), 10);
    EXPECT_EQ(clock.elapsedMs(), 1 + 1000 + 1 + 10 * 1100);
}

// Here 0x40A8 enables the two lines and 0x40B0 sets their levels. Bit 0x40 selects the bootloader
// and bit 0x80 is pulsed low, the opposite polarity to CC2: 0x10141, then 0x101C1. An application
// start also clears both enables at the end, while the bootloader start leaves them set.
TEST_F(McuReset, TimingV3DrivesTheLinesThroughTheirEnables)
{
    auto reset = attached<mcu_access::MCUResetStm32TimingV3>();
    bootloaderAnswers(1);
    EXPECT_EQ(reset->resetDevice(mcu_access::Bootloader), 0);
    EXPECT_EQ(writes(), (Writes {{0x40A8, kHeld | 0xC0}, {0x40B0, (kHeld | 0x40) & ~0x80u}, {0x40B0, kHeld | 0xC0}}));

    device.clear();
    EXPECT_EQ(reset->resetDevice(mcu_access::Application), 0);
    EXPECT_EQ(writes(), (Writes {{0x40A8, kHeld | 0xC0},
                                 {0x40B0, kHeld & ~0xC0u},
                                 {0x40B0, (kHeld & ~0x40u) | 0x80},
                                 {0x40A8, kHeld & ~0xC0u}}));
}

// The link gets its baud rate before the mode is checked, so a refused mode still changes it.
// TimingV3 has also enabled its lines by then, whereas CC2 has written no register.
TEST_F(McuReset, UnknownBootModeIsRefusedAfterTheLinkIsSet)
{
    auto timing = attached<mcu_access::MCUResetStm32TimingV3>();
    EXPECT_EQ(timing->resetDevice(2), ERR_INTERNAL_ERROR);
    EXPECT_EQ(writes(), (Writes {{0x40A8, kHeld | 0xC0}}));
    EXPECT_EQ(link->baudrates.back(), 2u);

    device.clear();
    auto cc2 = attached<mcu_access::MCUResetStm32CC2>();
    EXPECT_EQ(cc2->resetDevice(2), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(writes().empty());
}

// The reset's lines in the developer log.
class McuResetLog : public McuReset {
protected:
    mcu_test::McuDevLog log;
};

TEST_F(McuResetLog, OnlyFailuresAreWrittenWithTheBootMode)
{
    uni::log::setLogLevel(3);
    auto reset = attached<mcu_access::MCUResetStm32TimingV3>();
    EXPECT_EQ(reset->resetDevice(mcu_access::Application), 0);
    EXPECT_TRUE(log_test::messages(log.file).empty()) << "no entry line";

    // The entry line with its argument appears once the call fails, joined with the error text.
    EXPECT_EQ(reset->resetDevice(2), ERR_INTERNAL_ERROR);
    EXPECT_EQ(log_test::messages(log.file),
              (std::vector<std::string> {"Entering resetDevice( uint32 static_cast<uint32>(boot_mode) = 0x00000002,) : " +
                                             std::string(LookupErrorConstantText(ERR_INTERNAL_ERROR)),
                                         "... exiting resetDevice."}));
}

TEST_F(McuReset, RegisterFailuresStopTheSequence)
{
    auto reset = attached<mcu_access::MCUResetStm32CC2>();
    device.setAnswer("registerRead", 0);
    EXPECT_EQ(reset->resetDevice(mcu_access::Application), ERR_GET_VALUE);
    // A non-zero answer makes the read succeed again, so the write is now the step that fails. No
    // sleep is recorded in either case because the sequence ends before the pulse pause.
    device.setAnswer("registerRead", 512);
    device.setAnswer("registerWrite", 0);
    EXPECT_EQ(reset->resetDevice(mcu_access::Application), ERR_SET_VALUE);
    EXPECT_EQ(clock.sleeps, std::vector<uint32_t> {});
}

// The access is built with the reset and the reset is attached to the access. If both held owning
// pointers, the pair would outlive the two resets below.
TEST_F(McuReset, DroppingTheAccessReleasesThePair)
{
    auto reset = attached<mcu_access::MCUResetStm32CC2>();
    const std::weak_ptr<mcu_access::MCUAccessStm32> watched = access;
    access.reset();
    reset.reset();
    EXPECT_TRUE(watched.expired());
}

// The factory reads "BoardSetup/BaseBoard/McuType" of board 0.
class McuFactory : public McuReset {
protected:
    std::shared_ptr<mcu_access::IfMCUAccess> createWith(const char* xml)
    {
        auto doc = std::make_shared<pugi::xml_document>();
        doc->load_string(xml);
        QorinBoardMgr::instance()->getBoard(0)->setPropertyDoc(doc);
        // Drops the recorded calls but keeps the scripted answers, so a test can set up a failure
        // before calling this.
        device.clear();
        return mcu_access::createMCUAccess(0, clock);
    }
    static std::string withType(const std::string& type)
    {
        return "<Board><BoardSetup><BaseBoard><McuType>" + type + "</McuType></BaseBoard></BoardSetup></Board>";
    }
};

TEST_F(McuFactory, TypeSelectsTheVariant)
{
    ASSERT_NE(createWith(withType("MCU_STM32_PTP_TIMING_V3").c_str()), nullptr);
    // Only the link configuration, twice with the application setting.
    EXPECT_EQ(writes(), (Writes {{0x344, 0}, {0x344, 0}}));

    ASSERT_NE(createWith(withType("mcu_stm32_ptp_cc2").c_str()), nullptr);
    EXPECT_EQ(writes(), (Writes {{0xD0, 7}, {0xD0, 7}}));

    for (const char* xml : {"<Board/>", "<Board><BoardSetup><BaseBoard/></BoardSetup></Board>"}) {
        EXPECT_EQ(createWith(xml), nullptr) << xml;
        EXPECT_TRUE(device.calls().empty());
    }
    // Letter case is ignored, as the lower-case name above shows, but a leading space or a
    // shortened name is not accepted. An unknown type gives null before the device is touched,
    // while a failing device throws.
    for (const char* type : {"MCU_NONE", "", " MCU_STM32_PTP_CC2", "MCU_STM32"}) {
        EXPECT_EQ(createWith(withType(type).c_str()), nullptr) << type;
        EXPECT_TRUE(device.calls().empty());
    }
}

TEST_F(McuFactory, FailedLinkConfigurationThrows)
{
    device.setAnswer("registerWrite", 0);
    EXPECT_THROW(createWith(withType("MCU_STM32_PTP_TIMING_V3").c_str()), std::runtime_error);
}

TEST_F(McuFactory, CreatedAccessReachesTheBoardsLink)
{
    // The data register reads "empty", so a drain ends at once.
    device.setResults("registerRead", {0x20000000});
    auto mcu = createWith(withType("MCU_STM32_PTP_TIMING_V3").c_str());
    ASSERT_NE(mcu, nullptr);
    // Leaves the factory's own configuration calls out of the count below.
    device.clear();
    EXPECT_EQ(mcu->waitForByte(1000), 0);
    EXPECT_EQ(device.calls().size(), 1u);
}

} // namespace mcu_reset_stm32_test
