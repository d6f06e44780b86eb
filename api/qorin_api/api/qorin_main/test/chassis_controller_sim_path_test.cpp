// The catalogue's chassis controller as a KALO3 enclosure brings it: the controller entry the
// simulated definitions add for the enclosure's controller slot, started by the start-up's
// controller pass and driven as a client does through the exported interface.

#include "catalogue_board_client.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/sim/mcu/wiring/qorin_mcu_sim.h"
#include "qorin_api/sim/qorin_board_sim.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/testing/simulated_board_definitions.h"
#include "qorin_api/model/result_codes/api_error_code.h"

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

// A CAN board in slot 2 of the enclosure beside the generated controller entry. The client's
// driver start is replaced; its settings and driver stop are kept.
class ChassisControllerSimulated : public driver_test::CatalogueBoardClient {
protected:
    ChassisControllerSimulated() : CatalogueBoardClient("02000018") {}
    void SetUp() override
    {
        QorinConfig::instance().setValue("simulation/simulatedenclosures",
                                         "<E><ID0><KEY EncName='01040899'><UserSlotCnt>4</UserSlotCnt>"
                                         "<Controller>1</Controller><EncFamily>KALO3</EncFamily></KEY></ID0></E>");
        QorinConfig::instance().setValue("simulation/simulatedboards",
                                         qn_testing::catalogueBoardDefinitions(1, "02000018"));
        int count = 0;
        ASSERT_EQ(KaLoDriverInit(&count), ERR_NONE);
        ASSERT_EQ(count, -2) << "the CAN board and the controller";
        QorinBoardMgr& boards = *QorinBoardMgr::instance();
        for (int i = 0; i < boards.getBoardCount(); ++i) {
            if (boards.getBoard(i)->getBoardType() == TAT_CTRL_V2)
                controller_ = i;
        }
        ASSERT_GE(controller_, 0) << "the enclosure's controller entry";
        target_ = "BoardId" + std::to_string(controller_) + "/";
    }

    void open()
    {
        ASSERT_EQ(KaLoSetParam_i32(controller_, kCmdOpenBoard, 0), ERR_NONE);
        ASSERT_EQ(QorinBoardMgr::instance()->getBoard(controller_)->getOpenResult(), ERR_NONE)
            << "its initialisation at open";
    }
    uint32_t registerValue(uint32_t bar, uint32_t offset) const
    {
        return BoardRegisterRead(controller_, bar, offset);
    }

    int controller_ = -1;
    std::string target_;
};

TEST_F(ChassisControllerSimulated, TheEnclosuresControllerComesUpAheadOfItsBoards)
{
    // The controller slot comes first: the controller is board 0, the CAN board of slot 2 follows.
    EXPECT_EQ(controller_, 0);
    EXPECT_EQ(QorinBoardMgr::instance()->getBoard(1)->getBoardType(), TAT_CAN);
    EXPECT_EQ(QorinBoardMgr::instance()->getBoard(controller_)->getOpenResult(), ERR_NONE);
    // The controller pass stops early only when the controller changes the enclosure's identity.
    EXPECT_EQ(QorinEnclosureMgr::instance()->getEnclosure(0).getEncIdent(), kKalo3Unknown);
}

TEST_F(ChassisControllerSimulated, CanTerminationSwitchesItsChannelsBitOnly)
{
    open();
    const uint32_t before = registerValue(1, kTerminationRegister);
    ASSERT_EQ(set(target_ + "CAN2", "Used", "True"), ERR_NONE);
    ASSERT_EQ(set(target_ + "CAN2", "Termination", "True"), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(controller_, kCmdUpdateParamCan, 2), ERR_NONE);
    EXPECT_EQ(registerValue(1, kTerminationRegister), before | (1U << 20));

    ASSERT_EQ(set(target_ + "CAN2", "Termination", "False"), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(controller_, kCmdUpdateParamCan, 2), ERR_NONE);
    EXPECT_EQ(registerValue(1, kTerminationRegister), before & ~(1U << 20));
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
    ASSERT_EQ(set(target_ + "CNT1", "Used", "True"), ERR_NONE);
    ASSERT_EQ(set(target_ + "CNT1", "countermode", "Events"), ERR_NONE);
    for (const Case& c : cases) {
        ASSERT_EQ(set(target_ + "CNT1", "Source_A", c.source), ERR_NONE) << c.source;
        ASSERT_EQ(set(target_ + "CNT1", "Inverted_A", c.inverted), ERR_NONE) << c.source;
        ASSERT_EQ(KaLoSetParam_i32(controller_, kCmdUpdateParamCnt, 1), ERR_NONE) << c.source;
        EXPECT_EQ((registerValue(1, kCounterSelect + 4) >> 16) & 0xFF, c.selector)
            << c.source << " inverted " << c.inverted;
    }
}

TEST_F(ChassisControllerSimulated, TheControllersMcuAnswersOnTheSecondBar)
{
    open();
    EXPECT_NE(sim::QorinSystemSim::instance()->getBoardSim(controller_).mcu().getModel(), nullptr);
    // An idle controller MCU has nothing to send; a plain register would read back 0.
    EXPECT_EQ(registerValue(sim::QorinMCUSim::cc2DataBar, sim::QorinMCUSim::cc2DataRegister),
              sim::QorinMCUSim::nothingToReceive);
}

} // namespace chassis_controller_sim_path_test
