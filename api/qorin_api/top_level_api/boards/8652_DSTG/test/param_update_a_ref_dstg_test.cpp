#include "qorin_api/top_level_api/boards/8652_DSTG/param_update_a_ref_dstg.h"

#include "qorin_api/top_level_api/boards/test/plugin_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace dstg8652_aref_test {

constexpr int32_t kVolt = 0x10000;
constexpr int32_t kAmpere = 0x20000;
constexpr int32_t kRefPosOutEn = 4;
constexpr int32_t kDisable = 10;
constexpr uint32_t kExcCur = 31;

// The level choice and the routing table are the accelerometer board's, tested there; here what
// the strain-gauge board adds.
class Dstg8652ARef : public ::testing::Test {
protected:
    Dstg8652ARef()
    {
        board.setBaseEeprom("<BaseEEPROM><BaseCal><IntRef><ID0>5.0</ID0><ID1>2.5</ID1><ID2>1.0</ID2></IntRef>"
                            "</BaseCal></BaseEEPROM>");
        board.channel(0).InputType = 4; // DIFF
    }
    std::vector<uint8_t> update(int32_t mode, float value, int32_t unit = kVolt, int expected = 0)
    {
        board.bus.clearTrace();
        board.record().m_aref_channel = {mode, value, unit};
        EXPECT_EQ(aref.updateHardware(0, 0), expected) << "mode " << mode << ", " << value;
        return board.pca9554Outputs(0x4000000, 1);
    }

    plugin_test::PluginBoard board {8};
    param_update_a_ref::QorinDStg aref;
};

TEST_F(Dstg8652ARef, LevelWithTheModesRouting)
{
    EXPECT_EQ(update(kRefPosOutEn, 2.5F), std::vector<uint8_t> {0xCF});
    EXPECT_EQ(update(kRefPosOutEn, 0.9F, kVolt, ERR_INTERNAL_ERROR), std::vector<uint8_t> {}) << "below every level";
    EXPECT_EQ(update(kRefPosOutEn, 2.5F, kAmpere, ERR_INTERNAL_ERROR), std::vector<uint8_t> {});
    EXPECT_EQ(update(kDisable, 0.0F, kAmpere), std::vector<uint8_t> {0x00});
    EXPECT_EQ(update(12, 2.5F, kVolt, ERROR_INTCAL_REF_MODE_NOT_VALID), std::vector<uint8_t> {});
}

// While AI0 measures its excitation current the byte carries the level alone: the updater's
// 0xE0 routing stays out of it, and no mode is refused.
TEST_F(Dstg8652ARef, ExcitationCurrentOnAi0LeavesOnlyTheLevel)
{
    board.channel(0).InputType = kExcCur;
    EXPECT_EQ(update(kRefPosOutEn, 5.0F), std::vector<uint8_t> {0x06});
    EXPECT_EQ(update(12, 2.5F), std::vector<uint8_t> {0x07});
    EXPECT_EQ(update(kDisable, 5.0F), std::vector<uint8_t> {0x00});
    EXPECT_EQ(update(kRefPosOutEn, 0.5F, kVolt, ERR_INTERNAL_ERROR), std::vector<uint8_t> {});
}

TEST_F(Dstg8652ARef, OtherChannelsAndThePwm)
{
    EXPECT_EQ(aref.updateHardware(0, 1), ERR_AREF_CHANNEL_NOT_VALID);
    EXPECT_EQ(aref.setCalPwm(0, 1), ERR_COMMAND_INVALID);
    EXPECT_TRUE(board.bus.frames().empty());
}

} // namespace dstg8652_aref_test
