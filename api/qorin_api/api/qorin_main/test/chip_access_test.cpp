// The chip drivers and the board's I2C and temperature access on the default simulated boards,
// started and opened through the exported interface.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/board_services.h"
#include "qorin_api/low_level_api/board_device/device_probe.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <array>
#include <cstdint>
#include <utility>
#include <string>

namespace chip_access_test {

// Checks board 0's chips from two sides: tests write through driver functions, text items or
// commands, and read the result back by the same or another route. The fixture starts the driver
// and opens board 0 before each test and stops the driver afterwards. The expander at address 0x44
// is the state most tests work on, its 24 outputs held as one word with port 0 in the lowest byte.
// The back ends and the installed board services are reached directly, so they are looked up only
// around a started driver.
constexpr int kOpenBoard = 1; // CMD_OPEN_BOARD
constexpr char kSimulator[] = "driver/api/QorinSystemSim";

class ChipAccessOnSimulatedBoards : public ::testing::Test {
protected:
    void SetUp() override
    {
        int count = 0;
        ASSERT_EQ(KaLoDriverInit(&count), ERR_NONE);
        // Simulated boards are reported as a negative count, so two configured boards give -2.
        ASSERT_EQ(count, -driver_test::DriverEnvironment::configuredBoards()) << "the default configuration's simulated boards";
        ASSERT_EQ(KaLoSetParam_i32(0, kOpenBoard, 0), ERR_NONE);
    }
    void TearDown() override { EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE); }

    static std::shared_ptr<QorinBoardBackends> backends()
    {
        // Looked up afresh on each call and valid only between driver start and stop, since the
        // board belongs to the running manager.
        return QorinBoardMgr::instance()->getBoard(0)->getBackends();
    }

    // Constructed before SetUp and destroyed after TearDown, so it outlasts the driver's whole
    // run.
    driver_test::DriverEnvironment env;
};

TEST_F(ChipAccessOnSimulatedBoards, BaseBoardTemperatureFromItsLm73)
{
    ASSERT_NE(backends(), nullptr);
    const auto temperatures = backends()->getTemperatureAccess();
    ASSERT_NE(temperatures, nullptr);
    double value = 0.0;
    EXPECT_EQ(temperatures->getTemperature(0, &value), ERR_NONE);
    EXPECT_EQ(value, 25.0);
    // A value no reading has left here shows that the refused index 1 does not touch the output.
    value = -1.0;
    EXPECT_EQ(temperatures->getTemperature(1, &value), ERR_FUNCTION_NOT_VALID_FOR_BOARD);
    EXPECT_EQ(value, -1.0);
    ASSERT_NE(backends()->getI2CAccess(), nullptr);
    EXPECT_EQ(backends()->getI2CAccess()->accessKind(), 1);
}

TEST_F(ChipAccessOnSimulatedBoards, ExpanderWrittenByTheDriverIsWhatTheSimulatorHolds)
{
    EXPECT_EQ(Set_TCA6424_Data(0, 0x44, 0x10000, 0x123456), ERR_NONE);
    uint32_t ports = 0;
    EXPECT_EQ(Get_TCA6424_Data(0, 0x44, 0x10000, &ports), ERR_NONE);
    EXPECT_EQ(ports, 0x123456u);

    const char query[] = "<i2c board='0' address='0x44' clock='0x10000'/>";
    std::array<char, 8192> answer {};
    // std::end of the array includes the terminating zero, so the buffer already holds a complete
    // string.
    std::copy(std::begin(query), std::end(query), answer.begin());
    ASSERT_EQ(KaLoGetParamStruct_str(kSimulator, query, answer.data(), answer.size()), ERR_NONE);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(answer.data())) << answer.data();
    const pugi::xml_node outputs = document.select_node("//RegisterGroup[@Semantic='Output']").node();
    ASSERT_TRUE(outputs) << answer.data();
    // 0x123456 split by port, lowest byte first: 0x56 is 01010110, 0x34 is 00110100, 0x12 is
    // 00010010. A missing port yields an empty text and fails the comparison.
    const std::pair<const char*, const char*> ports_[] = {{"0", "01010110"}, {"1", "00110100"}, {"2", "00010010"}};
    for (const auto& [port, bits] : ports_) {
        const pugi::xml_node reg = outputs.find_child_by_attribute("Register", "Port", port);
        EXPECT_STREQ(reg.text().get(), bits) << "port " << port;
    }
}

TEST_F(ChipAccessOnSimulatedBoards, BoardServicesAreTheLibrarysWhileTheDriverRuns)
{
    EXPECT_NE(board_services_detail::installed.find(), nullptr);
    uint32_t slot = 0;
    EXPECT_NO_THROW(DevGetSlotNumber(0, &slot)) << "the slot probe reaches the expander drivers";
    // Stopping here shows that the services are withdrawn with the driver; the restart below gives
    // TearDown a running driver to stop.
    EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE);
    EXPECT_EQ(board_services_detail::installed.find(), nullptr);
    int count = 0;
    EXPECT_EQ(KaLoDriverInit(&count), ERR_NONE);
}

// The identification LED on outputs 22 and 23 of the expander: switched through the commands,
// the routing and termination outputs beside it keep their state.
TEST_F(ChipAccessOnSimulatedBoards, IdLedCommandsChangeOnlyTheLedOutputs)
{
    constexpr int kIdLedOn = 112;
    constexpr int kIdLedOff = 113;
    ASSERT_EQ(Set_TCA6424_Data(0, 0x44, 0x10000, 0x480008), ERR_NONE);
    // Bits 22 and 23 go from 01 (bit 23 first) to 10 when on and 11 when off, while bits 19 and 3
    // (0x080008) stay set. The steps build on each other, so their order matters.
    const std::pair<int, uint32_t> steps[] = {{kIdLedOn, 0x880008}, {kIdLedOff, 0xC80008}};
    for (const auto& [command, outputs] : steps) {
        SCOPED_TRACE(command);
        EXPECT_EQ(KaLoSetParam_i32(0, command, 1), ERR_NONE);
        uint32_t ports = 0;
        ASSERT_EQ(Get_TCA6424_Data(0, 0x44, 0x10000, &ports), ERR_NONE);
        EXPECT_EQ(ports, outputs);
    }
    EXPECT_EQ(KaLoSetParam_i32(0, kIdLedOn, 4), ERR_IDLEDBOARD_COLOR_SUPPORTED);
}

// The exported setter takes writable text, hence the local copies, which live until the call
// returns.
int setI2c(const char* item, const char* value)
{
    std::string target = "BoardId0/i2c";
    std::string name = item;
    std::string text = value;
    return KaLoSetParamStruct_str(target.data(), name.data(), text.data());
}

TEST_F(ChipAccessOnSimulatedBoards, RawTransfersOfTheI2cTargetReachTheSimulatedExpander)
{
    // Output port 0 of the TCA6424 at 0x44 on channel 0, then read back.
    ASSERT_EQ(setI2c("i2cchannel_ctrlwordstop", "10000 44 0456"), ERR_NONE);
    // The transfer carried command 04 and data 56, so only the lowest byte is compared; the other
    // ports keep whatever they held.
    uint32_t ports = 0;
    ASSERT_EQ(Get_TCA6424_Data(0, 0x44, 0x10000, &ports), ERR_NONE);
    EXPECT_EQ(ports & 0xFF, 0x56u);

    // Command byte without stop, then the read address with a repeated start.
    ASSERT_EQ(setI2c("i2cchannel", "10000"), ERR_NONE);
    // Selects register 04 and leaves the transfer open, so the read that follows starts at that
    // register.
    ASSERT_EQ(setI2c("ctrlbytenostop", "44 04"), ERR_NONE);
    // 45 is address 44 with the lowest bit set, which marks a read.
    ASSERT_EQ(setI2c("ctrlnostop", "45"), ERR_NONE);
    std::array<char, 64> answer {};
    ASSERT_EQ(KaLoGetParamStruct_str("BoardId0/i2c", "bytestop", answer.data(), answer.size()), ERR_NONE);
    EXPECT_STREQ(answer.data(), "56");
    // The channel word set above is still in force after the transfers and reads back padded to
    // eight hex digits.
    ASSERT_EQ(KaLoGetParamStruct_str("BoardId0/i2c", "i2cchannel", answer.data(), answer.size()), ERR_NONE);
    EXPECT_STREQ(answer.data(), "00010000");
}

} // namespace chip_access_test
