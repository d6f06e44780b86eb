// The digital lines of a simulated DIO3900 board: configured by name through the exported text
// interface, carried to the board's registers by the DI update, switched by the discrete
// commands.

#include "catalogue_board_client.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace dio_sim_path_test {

constexpr int kCmdOpenBoard = 1;
constexpr int kCmdUpdateAll = 16;
constexpr int kCmdUpdateParamDi = 25;
constexpr int kCmdDiscretStateSet = 80;
constexpr int kCmdDiscretStateClear = 81;
constexpr int kCmdIdLedOn = 112;
constexpr uint32_t kBusEnable = 0x40A0;
constexpr uint32_t kFilters = 0x4080;
constexpr uint32_t kOutputLines = 0x40A4;
constexpr uint32_t kOutputStates = 0x40AC;

// A test configuration: the default one serves no digital I/O board.
class DioSimulatedBoard : public driver_test::CatalogueBoardClient {
protected:
    DioSimulatedBoard() : CatalogueBoardClient("02000019") {}
    void SetUp() override
    {
        CatalogueBoardClient::SetUp();
        // A fatal assertion returns only from the function it stands in, so a failed base set-up
        // has to be asked for here; otherwise the open command below would still run after it.
        if (HasFatalFailure())
            return;
        ASSERT_EQ(KaLoSetParam_i32(0, kCmdOpenBoard, 0), ERR_NONE);
    }

    static uint32_t reg(uint32_t offset)
    {
        uint32_t value = 0xDEADBEEF;
        // ASSERT needs a function returning void, so a failed read is recorded here and the test
        // goes on with the value.
        EXPECT_EQ(sim::QorinSystemSim::instance()->registerRead(0, 1, offset, value), 512u);
        return value;
    }
};

TEST_F(DioSimulatedBoard, TheCataloguedBoardOpensWithItsSixtyFourLines)
{
    std::vector<char> name(64);
    ASSERT_EQ(KaLoGetParamStruct_str("BoardId0", "boardname", name.data(), static_cast<uint32_t>(name.size())), ERR_NONE);
    EXPECT_STREQ(name.data(), "QORIN-DIO3900");
    EXPECT_EQ(set("BoardId0/Discret63", "mode", "DIO"), ERR_NONE);
    // Lines count from 0, so 63 is the last of the sixty-four and 64 the first one refused.
    EXPECT_EQ(set("BoardId0/Discret64", "mode", "DIO"), ERR_DI_CHANNEL_NOT_VALID);
    EXPECT_EQ(KaLoSetParam_i32(0, kCmdUpdateAll, 0), ERR_NONE) << "configured and updated without error";
    // The family's LED class drives the board's expander; a colour beyond the four is refused.
    EXPECT_EQ(KaLoSetParam_i32(0, kCmdIdLedOn, 2), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(0, kCmdIdLedOn, 4), ERR_IDLEDBOARD_COLOR_SUPPORTED);
}

TEST_F(DioSimulatedBoard, AnOutputLineReachesTheRegistersAndIsSwitched)
{
    ASSERT_EQ(set("BoardId0/Discret0", "mode", "DIO"), ERR_NONE);
    ASSERT_EQ(set("BoardId0/Discret0", "direction", "output"), ERR_NONE);
    ASSERT_EQ(set("BoardId0/Discret0", "used", "True"), ERR_NONE);
    ASSERT_EQ(set("BoardId0/Discret11", "mode", "DI"), ERR_NONE);
    ASSERT_EQ(set("BoardId0/Discret11", "filter", "5000"), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(0, kCmdUpdateParamDi, 0), ERR_NONE);
    EXPECT_EQ(reg(kOutputLines) & 1u, 1u);
    EXPECT_EQ(reg(kBusEnable), 1u) << "bus 0 carries a used line";
    // Shifts bind tighter than the mask, so this takes bits 3 to 5 of the register four bytes
    // after the first. The place fits three bits a line and ten lines a register: 11 - 10 = 1, and
    // 1 * 3 = 3.
    EXPECT_EQ(reg(kFilters + 4) >> 3 & 7u, 4u) << "line 11's filter step in the second filter register";

    EXPECT_EQ(KaLoSetParam_i32(0, kCmdDiscretStateSet, 0), ERR_NONE);
    EXPECT_EQ(reg(kOutputStates) & 1u, 1u);
    EXPECT_EQ(KaLoSetParam_i32(0, kCmdDiscretStateSet, 1), ERROR_DI_DIRECTION_NOT_VALID) << "line 1 is an input";
    EXPECT_EQ(KaLoSetParam_i32(0, kCmdDiscretStateClear, 0), ERR_NONE);
    EXPECT_EQ(reg(kOutputStates) & 1u, 0u);
}

} // namespace dio_sim_path_test
