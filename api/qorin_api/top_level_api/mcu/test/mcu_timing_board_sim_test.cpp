// The MCU access of a timing board against the simulated board and its STM32 bootloader.

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/sim/mcu/mcu_stm32.h"
#include "qorin_api/sim/test/sim_test_fixture.h"
#include "qorin_api/top_level_api/mcu/mcu_factory.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace mcu_timing_board_sim_test {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kFlash = 0x08000000;

// Time moves a microsecond at every look and by the full pause at every sleep, so that every
// deadline loop ends whatever the simulator answers; the pauses are counted.
class SteppingClock final : public mcu_access::IfMcuClock {
public:
    std::chrono::steady_clock::time_point now() const override { return now_ += std::chrono::microseconds(1); }
    void sleepMs(uint32_t milliseconds) const override
    {
        sleptMs += milliseconds;
        now_ += std::chrono::milliseconds(milliseconds);
    }

    mutable int64_t sleptMs = 0;

private:
    mutable std::chrono::steady_clock::time_point now_ {};
};

class McuOnSimulatedTimingBoard : public sim_test::SimDevTest {
protected:
    McuOnSimulatedTimingBoard()
    {
        QorinBoardMgr::CreateInstance(); // first: it resets the records
        setUpSimulatedBoards({TAT_TIMING});
        auto doc = std::make_shared<pugi::xml_document>();
        doc->append_child("Properties").append_child("BoardSetup").append_child("BaseBoard").append_child("McuType").text().set(
            "MCU_STM32_PTP_TIMING_V3");
        QorinBoardMgr::instance()->getBoard(0)->setPropertyDoc(doc);
        // The simulator wires the MCU that the board's document names when the board opens.
        system->resetBoard(0);
        system->installTypeSpecificHooks(0);
    }
    ~McuOnSimulatedTimingBoard() override { QorinBoardMgr::DestroyInstance(); }

    mcu_sim::MCUSTM32& model() { return dynamic_cast<mcu_sim::MCUSTM32&>(*system->getMCUModel(0)); }
    void write(uint32_t offset, uint32_t value) { ASSERT_EQ(system->registerWrite(0, 1, offset, value), ApiSuccess); }

    SteppingClock clock;
};

TEST_F(McuOnSimulatedTimingBoard, FlashIsErasedWrittenAndReadBack)
{
    write(0x344, 0x8007); // left at the bootloader setting
    write(0x40A8, 0x1);
    // The simulated lines count as high until the control word is first written.
    write(0x40B0, 0);
    const auto mcu = mcu_access::createMCUAccess(0, clock);
    ASSERT_NE(mcu, nullptr);
    EXPECT_EQ(read(0, 1, 0x344), 0u) << "the application setting";
    EXPECT_EQ(read(0, 1, 0x40A8), 0x1u) << "creation leaves the control lines alone";

    ASSERT_EQ(mcu->resetDevice(mcu_access::Bootloader), 0);
    EXPECT_EQ(read(0, 1, 0x40A8), 0xC1u);
    EXPECT_EQ(read(0, 1, 0x40B0) & 0xC0, 0xC0u);
    EXPECT_EQ(read(0, 1, 0x344), 0x8007u);
    EXPECT_EQ(model().operationModeName(), "BootLoaderMode");

    ASSERT_EQ(mcu->eraseFlash(), 0);
    Bytes image(300);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i * 7 + 3);
    ASSERT_EQ(mcu->writeData(mcu->getFlashBaseAddress(), image), 0);
    Bytes first;
    Bytes rest;
    ASSERT_EQ(mcu->readData(kFlash, 256, first), 0);
    ASSERT_EQ(mcu->readData(kFlash + 256, 44, rest), 0);
    first.insert(first.end(), rest.begin(), rest.end());
    EXPECT_EQ(first, image);

    ASSERT_EQ(mcu->resetDevice(mcu_access::Application), 0);
    EXPECT_EQ(model().operationModeName(), "NormalMode");
    EXPECT_EQ(read(0, 1, 0x40A8), 0x1u) << "the lines are released";
    EXPECT_EQ(read(0, 1, 0x344), 0u);
    Bytes running;
    ASSERT_EQ(mcu->readData(kFlash, 4, running), 0) << "the running MCU still answers reads";
    EXPECT_EQ(running, Bytes(image.begin(), image.begin() + 4));

    // The running MCU keeps its flash write-protected (it acknowledges the write all the same)
    // while its RAM takes values, as the board-information items write them.
    EXPECT_EQ(mcu->writeData(kFlash, {1, 2, 3}), 0);
    Bytes after;
    ASSERT_EQ(mcu->readData(kFlash, 3, after), 0);
    EXPECT_EQ(after, Bytes(image.begin(), image.begin() + 3));
    EXPECT_EQ(mcu->writeData(0x20000104, {0xDE, 0xAD}), 0);
    ASSERT_EQ(mcu->readData(0x20000104, 2, after), 0);
    EXPECT_EQ(after, (Bytes {0xDE, 0xAD}));
    EXPECT_EQ(clock.sleptMs, 1 + 1000 + 1) << "two reset pulses and the start-up pause: no acknowledge ran out";
}

} // namespace mcu_timing_board_sim_test
