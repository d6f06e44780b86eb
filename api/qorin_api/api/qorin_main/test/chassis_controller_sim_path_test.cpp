// The catalogue's chassis controller as a KALO3 enclosure brings it: the controller entry the
// simulated definitions add for the enclosure's controller slot, started by the start-up's
// controller pass and driven as a client does through the exported interface.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/sim/mcu/wiring/qorin_mcu_sim.h"
#include "qorin_api/sim/qorin_board_sim.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace chassis_controller_sim_path_test {

constexpr int kCmdOpenBoard = 1;
constexpr int kCmdUpdateParamCnt = 24;
constexpr int kCmdUpdateParamCan = 0x1B;
constexpr uint32_t kTerminationRegister = 0x602C;
// Counter c's input selection: input A's byte in bits 16-23.
constexpr uint32_t kCounterSelect = 0x4000;
constexpr uint32_t kKalo3Unknown = 0x01040899;

class ChassisControllerSimulated : public ::testing::Test {
protected:
    void SetUp() override
    {
        QorinConfig::instance().setValue("simulation/simulatedenclosures",
                                         "<E><ID0><KEY EncName='01040899'><UserSlotCnt>4</UserSlotCnt>"
                                         "<Controller>1</Controller><EncFamily>KALO3</EncFamily></KEY></ID0></E>");
        QorinConfig::instance().setValue("simulation/simulatedboards", "<SimulatedBoards/>");
        int boards = 0;
        ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
        ASSERT_GE(QorinBoardMgr::instance()->getBoardCount(), 1);
    }
    void TearDown() override { EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE); }

    static int set(const std::string& target, const std::string& item, const std::string& value)
    {
        std::string t = target;
        std::string name = item;
        std::string text = value;
        return KaLoSetParamStruct_str(t.data(), name.data(), text.data());
    }

    void open()
    {
        ASSERT_EQ(KaLoSetParam_i32(0, kCmdOpenBoard, 0), ERR_NONE);
        ASSERT_EQ(QorinBoardMgr::instance()->getBoard(0)->getOpenResult(), ERR_NONE) << "its initialisation at open";
    }

    driver_test::DriverEnvironment env;
};

TEST_F(ChassisControllerSimulated, TheEnclosuresControllerIsStartedBeforeTheOtherBoards)
{
    QorinBoard& controller = *QorinBoardMgr::instance()->getBoard(0);
    EXPECT_EQ(controller.getBoardType(), TAT_CTRL_V2);
    EXPECT_EQ(controller.getOpenResult(), ERR_NONE);
    // The controller pass stops early only when the controller changes the enclosure's identity.
    EXPECT_EQ(QorinEnclosureMgr::instance()->getEnclosure(0).getEncIdent(), kKalo3Unknown);
}

TEST_F(ChassisControllerSimulated, CanTerminationSwitchesItsChannelsBitOnly)
{
    open();
    const uint32_t before = BoardRegisterRead(0, 1, kTerminationRegister);
    ASSERT_EQ(set("BoardId0/CAN2", "Used", "True"), ERR_NONE);
    ASSERT_EQ(set("BoardId0/CAN2", "Termination", "True"), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdUpdateParamCan, 2), ERR_NONE);
    EXPECT_EQ(BoardRegisterRead(0, 1, kTerminationRegister), before | (1U << 20));

    ASSERT_EQ(set("BoardId0/CAN2", "Termination", "False"), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdUpdateParamCan, 2), ERR_NONE);
    EXPECT_EQ(BoardRegisterRead(0, 1, kTerminationRegister), before & ~(1U << 20));
}

TEST_F(ChassisControllerSimulated, CounterInputsTakeTheControllersSelectorCodes)
{
    open();
    struct Case {
        const char* source;
        const char* inverted;
        uint32_t selector;
    };
    const Case cases[] = {
        {"DI3", "True", 0xC2},
        {"DI3", "False", 0x82},
        {"AcqStart", "False", 0x40},
        {"AcqStart", "True", 0x40},
        {"50MHz", "True", 0xD3},
    };
    ASSERT_EQ(set("BoardId0/CNT1", "Used", "True"), ERR_NONE);
    ASSERT_EQ(set("BoardId0/CNT1", "countermode", "Events"), ERR_NONE);
    for (const Case& c : cases) {
        ASSERT_EQ(set("BoardId0/CNT1", "Source_A", c.source), ERR_NONE) << c.source;
        ASSERT_EQ(set("BoardId0/CNT1", "Inverted_A", c.inverted), ERR_NONE) << c.source;
        ASSERT_EQ(KaLoSetParam_i32(0, kCmdUpdateParamCnt, 1), ERR_NONE) << c.source;
        EXPECT_EQ((BoardRegisterRead(0, 1, kCounterSelect + 4) >> 16) & 0xFF, c.selector)
            << c.source << " inverted " << c.inverted;
    }
}

TEST_F(ChassisControllerSimulated, TheControllersMcuAnswersOnTheSecondBar)
{
    open();
    EXPECT_NE(sim::QorinSystemSim::instance()->getBoardSim(0).mcu().getModel(), nullptr);
    // An idle controller MCU has nothing to send; a plain register would read back 0.
    EXPECT_EQ(BoardRegisterRead(0, sim::QorinMCUSim::cc2DataBar, sim::QorinMCUSim::cc2DataRegister),
              sim::QorinMCUSim::nothingToReceive);
}

} // namespace chassis_controller_sim_path_test
