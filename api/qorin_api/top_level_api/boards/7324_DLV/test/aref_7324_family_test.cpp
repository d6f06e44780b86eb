/*
 * Checks how a reference voltage becomes a 20-bit calibration word in the low bits of a register:
 * 0xF0 for Qorin7324Family, 0x140 for QorinHSMulti. ARefBoard supplies a three-point calibration,
 * presets both registers and installs a recording AI updater. A test puts value, unit and mode in
 * the device record, calls updateHardware, then compares result, register and updater calls.
 */
#include "qorin_api/top_level_api/boards/73XX_MULTI/param_update_a_ref_hsmulti.h"
#include "qorin_api/top_level_api/boards/7324_DLV/param_update_a_ref_7324_family.h"

#include "qorin_api/top_level_api/boards/test/plugin_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace aref7324_test {

using param_update_a_ref::Qorin7324Family;
using param_update_a_ref::QorinHSMulti;
using plugin_test::PluginBoard;

constexpr int32_t kVolt = 0x10000;
constexpr int32_t kMillivolt = 0x11003;

// Nominal 0, 2.5 and 5 V with their words; the 7324 reads them below its calibration node.
const std::string kMethod = "<CalMethod><IntRef><ID0>0</ID0><ID1>2.5</ID1><ID2>5</ID2></IntRef></CalMethod>";
const std::string kWords = "<IntRef><ID0>0</ID0><ID1>524287</ID1><ID2>1048575</ID2></IntRef>";

struct ARefBoard {
    ARefBoard()
    {
        board.setBaseEeprom("<BaseEEPROM>" + kMethod + "<BaseCal>" + kWords + "</BaseCal></BaseEEPROM>");
        board.useUpdater(updater);
        // The upper twelve bits carry a pattern that the update must keep, which is why the
        // expected words start with 0xABC.
        board.bus.preset(1, 0xF0, 0xABC00000);
        board.bus.preset(1, 0x140, 0xABC00000);
    }
    // Mode 4 serves the Qorin7324Family tests; the QorinHSMulti tests pass the mode, since it
    // decides there what is written.
    void set(float value, int32_t unit, int32_t mode = 4)
    {
        board.record().m_aref_channel = {mode, value, unit};
    }

    PluginBoard board {16};
    std::shared_ptr<qn_testing::FakeChannelUpdateAI> updater = std::make_shared<qn_testing::FakeChannelUpdateAI>(0);
};

TEST(Qorin7324Family, VoltageBecomesTheInterpolatedWordThenTheImageIsRewritten)
{
    struct Case {
        float value;
        int32_t unit;
        uint32_t word;
    };
    // 1.25 V is halfway between word 0 and word 524287: 262143.5 rounds to 262144, which is
    // 0x40000. 2500 mV is the 2.5 V point itself, 0x7FFFF. 10 V would extrapolate to 2097151,
    // above the 20-bit maximum of 0xFFFFF, and so is clamped.
    const Case cases[] = {
        {1.25F, kVolt, 0xABC40000},   // between two points, rounded half away
        {2500.0F, kMillivolt, 0xABC7FFFF},
        {5.0F, kVolt, 0xABCFFFFF},
        {10.0F, kVolt, 0xABCFFFFF},   // extrapolated past 20 bits: clamped
        {-1.0F, kVolt, 0xABC00000},   // below the first point: clamped to 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ARefBoard b;
        b.set(c.value, c.unit);
        EXPECT_EQ(Qorin7324Family().updateHardware(0, 0), 0);
        EXPECT_EQ(b.board.bus.value(1, 0xF0), c.word);
        // Comparing the whole list also shows that no per-channel step of the updater ran, only
        // the rewrite of the image.
        EXPECT_EQ(b.updater->calls, (std::vector<std::string> {"finalize"}));
    }
}

TEST(Qorin7324Family, RefusalsWriteNothing)
{
    {
        ARefBoard channel;
        channel.set(1.0F, kVolt);
        EXPECT_EQ(Qorin7324Family().updateHardware(0, 1), ERR_AREF_CHANNEL_NOT_VALID);
        // The channel is checked before the bus is used, so not even a read is logged.
        EXPECT_TRUE(channel.board.bus.reads().empty());
    }
    {
        ARefBoard notVolts;
        notVolts.set(1.0F, UNIT_PLAIN);
        EXPECT_EQ(Qorin7324Family().updateHardware(0, 0), ERR_INTERNAL_ERROR);
    }
    {
    ARefBoard onePoint;
    // The nominal voltage "x" is not a number, so only the pair 1 and 5 remains, and one point
    // gives no line to interpolate on.
    onePoint.board.setBaseEeprom("<BaseEEPROM><CalMethod><IntRef><ID0>1</ID0><ID1>x</ID1></IntRef></CalMethod>"
                                 "<BaseCal><IntRef><ID0>5</ID0><ID1>7</ID1></IntRef></BaseCal></BaseEEPROM>");
    onePoint.set(1.0F, kVolt);
    EXPECT_EQ(Qorin7324Family().updateHardware(0, 0), ERR_INTERNAL_ERROR) << "one usable point";
    }
    {
    ARefBoard unread;
    unread.set(1.0F, kVolt);
    unread.board.bus.failReads(1, 0xF0);
    EXPECT_EQ(Qorin7324Family().updateHardware(0, 0), ERR_GET_VALUE);
    // The register is changed by read and write back; writing after a failed read would lose the
    // upper twelve bits.
    EXPECT_TRUE(unread.board.bus.writesTo(1, 0xF0).empty());
    }
    ARefBoard refused;
    refused.set(1.0F, kVolt);
    refused.board.bus.failWrites(1, 0xF0);
    // setCalPwm takes the word itself, so this reaches the refused write without any voltage
    // conversion.
    EXPECT_EQ(Qorin7324Family().setCalPwm(0, 5), ERR_INTERNAL_ERROR);
}

TEST(Qorin7324Family, WithoutItsOwnAiUpdaterTheWordIsWrittenButRefused)
{
    ARefBoard b;
    // The updater made for 3 does not belong to board 0. The word is in the register by the time
    // this is noticed, so the error does not mean that the output is unchanged.
    b.board.useUpdater(std::make_shared<qn_testing::FakeChannelUpdateAI>(3));
    b.set(2.5F, kVolt);
    EXPECT_EQ(Qorin7324Family().updateHardware(0, 0), ERR_BOARD_TYPE_NOT_VALID);
    EXPECT_EQ(b.board.bus.value(1, 0xF0), 0xABC7FFFFU);
}

// Two "BaseCal" nodes: the one of the board's feature set holds the words, the generic first
// one the measured voltages of the reference steps.
TEST(Qorin7324Family, ReadsTheCalibrationNodeOfTheFeatureSet)
{
    ARefBoard b;
    // The feature set 0 lacks the bit that the first node demands through its mask 80000000, while
    // the second node's mask 0 demands nothing. Taking the first node would use voltages such as
    // 2.4998 as words, and 1.25 V would come out near 1 instead of 0x40000.
    b.board.setProperties("<BoardInfo><BaseBoard><SelfCal><FeatureSet>00000000</FeatureSet></SelfCal></BaseBoard>"
                          "</BoardInfo>");
    b.board.setBaseEeprom("<BaseEEPROM>" + kMethod +
                          "<BaseCal FeatureSet='80000000' FeatureMask='80000000'><IntRef><ID0>0.001</ID0>"
                          "<ID1>2.4998</ID1><ID2>4.9996</ID2></IntRef></BaseCal>"
                          "<BaseCal FeatureSet='00000000' FeatureMask='00000000'>" + kWords + "</BaseCal></BaseEEPROM>");
    b.set(1.25F, kVolt);
    EXPECT_EQ(Qorin7324Family().updateHardware(0, 0), 0);
    EXPECT_EQ(b.board.bus.value(1, 0xF0), 0xABC40000U);
}

TEST(QorinHSMulti, DisableWritesZeroRefPosTheWordOtherModesNothing)
{
    {
        ARefBoard disabled;
        disabled.board.setBaseEeprom("<BaseEEPROM/>");
        disabled.set(1.0F, kVolt, 10);
        EXPECT_EQ(QorinHSMulti().updateHardware(0, 0), 0) << "no calibration needed";
        EXPECT_EQ(disabled.board.bus.value(1, 0x140), 0xABC00000U);
        // The preset already has zero in its low 20 bits, so the value alone cannot show a write;
        // the count does.
        EXPECT_EQ(disabled.board.bus.writesTo(1, 0x140).size(), 1U);
    }
    {
        ARefBoard refPos;
        refPos.set(1.25F, kVolt, 11);
        EXPECT_EQ(QorinHSMulti().updateHardware(0, 0), 0);
        EXPECT_EQ(refPos.board.bus.value(1, 0x140), 0xABC40000U);
        // Unlike Qorin7324Family, this class does not have the AI updater rewrite its image.
        EXPECT_TRUE(refPos.updater->calls.empty());
    }
    {
        ARefBoard other;
        other.set(1.25F, kVolt, 12);
        EXPECT_EQ(QorinHSMulti().updateHardware(0, 0), ERR_INTERNAL_ERROR);
        EXPECT_TRUE(other.board.bus.writes().empty());
    }
    ARefBoard refused;
    refused.set(1.25F, kVolt, 11);
    refused.board.bus.failWrites(1, 0x140);
    EXPECT_EQ(QorinHSMulti().updateHardware(0, 0), ERR_INTERNAL_ERROR) << "the write's result is folded";
}

} // namespace aref7324_test
