// The simulated 8652 voltage board of the default configuration, driven as a client does
// through the exported interface: a channel's range and analog low-pass reach the board's
// shift-register engine as one word.

#include "front_end_board_client.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/qorin_board_type.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/sim/qorin_bar_sim.h"
#include "qorin_api/sim/qorin_board_sim.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace voltage_8652_sim_path_test {

constexpr int kCmdOpenBoard = 1;
constexpr int kCmdUpdateParamAll = 16;
constexpr uint32_t kShiftData = 512;
constexpr uint32_t kShiftControl = 0x204;

class Voltage8652Simulated : public driver_test::FrontEndBoardClient {
protected:
    Voltage8652Simulated() : FrontEndBoardClient(TAT_8652_V, "AI7") {}

    uint32_t simulatorRegister(uint32_t offset) const
    {
        uint32_t value = 0;
        EXPECT_TRUE(sim::QorinSystemSim::instance()->getBoardSim(board_).bars().readRegister(1, offset, value, true));
        return value;
    }
    uint32_t storedWord(int channel) const
    {
        return QorinBoardMgr::instance()->getBoard(board_)->getDeviceRecord()->m_ai_control_words.at(
            static_cast<size_t>(channel));
    }
};

TEST_F(Voltage8652Simulated, ARangeChangeReachesTheShiftRegister)
{
    ASSERT_EQ(KaLoSetParam_i32(board_, kCmdOpenBoard, 0), ERR_NONE);
    EXPECT_EQ(QorinBoardMgr::instance()->getBoard(board_)->getOpenResult(), ERR_NONE) << "its initialisation at open";

    // The update ends with the clock path shifting every channel's word again with its ADC mode
    // (bits 6-7), channel 7 last: the register holds the word of the last channel.
    struct Case {
        const char* range;
        const char* lowPass;
        uint32_t bits; // range index in bits 0-2, the low-pass alternative in bits 3-4
    };
    for (const Case& c : {Case {"50 V", "5000", 6 | 0x08}, Case {"1 V", "100000", 1 | 0x18}}) {
        SCOPED_TRACE(c.range);
        ASSERT_EQ(set("range", c.range), ERR_NONE);
        ASSERT_EQ(set("lpfilter_val", c.lowPass), ERR_NONE);
        ASSERT_EQ(KaLoSetParam_i32(board_, kCmdUpdateParamAll, 0), ERR_NONE);
        EXPECT_EQ(storedWord(7) & 0x3F, c.bits) << "bit 5 is never stored";
        EXPECT_EQ(simulatorRegister(kShiftData), storedWord(7) | 0x20);
        EXPECT_EQ(simulatorRegister(kShiftControl) & 0x1000FFFF, 1u << 7) << "channel 7's transfer, finished";
    }
}

} // namespace voltage_8652_sim_path_test
