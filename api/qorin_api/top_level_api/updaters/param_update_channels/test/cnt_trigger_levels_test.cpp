/*
 * Checks that counter trigger levels are held inside the measuring range of the analog input a
 * counter listens to, that range limits given as a keyword are resolved to numbers, and that level
 * values turn into the expected text. The fixture puts one board into the process-wide board
 * manager and its ranges into a device table. The checked functions get just a board and a channel
 * number and look up both, so the board, its counter properties and the ranges must be in place
 * before a call. The text test needs none of this and runs without the fixture.
 */
#include "qorin_api/top_level_api/updaters/param_update_channels/cnt_trigger_levels.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace cnt_trigger_levels_test {

// Board 0 with counters 0..3: counter n's "SignalSource" is sources[n] (none for null); AI
// channels 0..3 measure -10..10.
class CntTriggerLevels : public ::testing::Test {
protected:
    CntTriggerLevels()
    {
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 1;
        QorinBoardMgr::instance()->getBoard(0)->setProperties(std::make_shared<Prop::Board>(0));
        // The four entries cover an analog source, the same kind in lower case, a digital source
        // and none. "ai3" has to be limited like "AI1", so the spelling's case must not matter.
        const char* sources[] = {"AI1", "ai3", "DI1", nullptr};
        for (int channel = 0; channel < 4; ++channel) {
            board()->addChannel(channel, PropChannelCNT);
            if (sources[channel] != nullptr)
                (*prop_util::getChannelProperties(board(), channel, PropChannelCNT))["SignalSource"]
                    ->elements.emplace_back(ValueVariant(sources[channel]));
            table.record(0).m_ai_channels.at(static_cast<size_t>(channel)).RangeMin = -10.0F;
            table.record(0).m_ai_channels.at(static_cast<size_t>(channel)).RangeMax = 10.0F;
        }
    }
    ~CntTriggerLevels() override { QorinBoardMgr::DestroyInstance(); }

    Prop::Board* board() { return QorinBoardMgr::instance()->getBoard(0)->getProperties(); }

    // Members are built before the constructor body and destroyed after the destructor body, so
    // this table outlives the board manager that is created and destroyed there.
    qn_testing::ScopedDeviceTable table;
};

TEST_F(CntTriggerLevels, ThresholdIsHeldInsideTheAnalogRange)
{
    // The warning marks an analog source, not a changed value: 5 lies inside -10..10 and comes
    // back as 5, still with the warning. Digital and missing sources pass 12 through and answer 0.
    const struct {
        int channel;
        float threshold;
        float expected;
        int result;
    } cases[] = {
        {0, 12.0F, 10.0F, WARNING_CNT_THRESHOLD_ADJUSTED},  {0, -12.0F, -10.0F, WARNING_CNT_THRESHOLD_ADJUSTED},
        {0, 5.0F, 5.0F, WARNING_CNT_THRESHOLD_ADJUSTED},    {1, 12.0F, 10.0F, WARNING_CNT_THRESHOLD_ADJUSTED},
        {2, 12.0F, 12.0F, 0} /* DI source */,              {3, 12.0F, 12.0F, 0} /* no source */,
    };
    for (const auto& c : cases) {
        float out = 0.0F;
        EXPECT_EQ(CheckThresholdExtDep(0, c.channel, &out, c.threshold), c.result) << c.channel << " " << c.threshold;
        EXPECT_EQ(out, c.expected) << c.channel << " " << c.threshold;
    }
    // NaN has no place in the range and comes out as NaN. The output pointer may also be null, in
    // which case the result code is still delivered.
    float nan = 0.0F;
    EXPECT_EQ(CheckThresholdExtDep(0, 0, &nan, NAN), WARNING_CNT_THRESHOLD_ADJUSTED);
    EXPECT_TRUE(std::isnan(nan));
    EXPECT_EQ(CheckThresholdExtDep(0, 0, nullptr, 12.0F), WARNING_CNT_THRESHOLD_ADJUSTED);
}

TEST_F(CntTriggerLevels, RetriggerKeepsItsRatioToTheThreshold)
{
    // 15 is cut to 10, so a retrigger of 12 becomes 10 * 12 / 15 = 8. A threshold of 0 gives no
    // ratio, and 12 is simply cut to 10. A retrigger already inside the range is kept: 3 stays 3
    // and is not scaled to 2.
    const struct {
        float threshold;
        float retrigger;
        float expected;
    } cases[] = {
        {15.0F, 12.0F, 8.0F}, {-15.0F, -12.0F, -8.0F}, {0.0F, 12.0F, 10.0F}, {15.0F, 3.0F, 3.0F}, {0.0F, -11.0F, -10.0F},
    };
    for (const auto& c : cases) {
        float out = 0.0F;
        EXPECT_EQ(CheckRetriggerExtDep(0, 0, &out, c.threshold, c.retrigger), WARNING_CNT_RETRIGGER_ADJUSTED);
        EXPECT_FLOAT_EQ(out, c.expected) << c.threshold << " " << c.retrigger;
    }
    // Channel 2 has a digital source, so neither the range nor the ratio applies.
    float out = 0.0F;
    EXPECT_EQ(CheckRetriggerExtDep(0, 2, &out, 15.0F, 12.0F), 0);
    EXPECT_EQ(out, 12.0F);
}

TEST_F(CntTriggerLevels, AddressesOutsideTheRecordWriteNothing)
{
    // The 7 is a marker: it must survive all four refused calls, which shows that the output is
    // untouched on an error.
    float out = 7.0F;
    EXPECT_EQ(CheckThresholdExtDep(129, 0, &out, 1.0F), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(CheckThresholdExtDep(-1, 0, &out, 1.0F), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(CheckRetriggerExtDep(0, 16, &out, 1.0F, 1.0F), ERR_CNT_CHANNEL_NOT_VALID);
    EXPECT_EQ(CheckRetriggerExtDep(0, -1, &out, 1.0F, 1.0F), ERR_CNT_CHANNEL_NOT_VALID);
    EXPECT_EQ(out, 7.0F);
}

TEST_F(CntTriggerLevels, CopyResolvesAnalogRangeLimitsOnlyWhenBothExist)
{
    // ProgMin names the range and becomes the channel's lower limit of -10, while the numeric
    // ProgMax of 5 is taken over as it is.
    Prop::Property both;
    *both.attributes["ProgMin"] = ValueVariant("AI_Range");
    *both.attributes["ProgMax"] = ValueVariant("5");
    both.elements.emplace_back(ValueVariant(2.5F));
    const Prop::Property copy = CopyWithAIRangeLimits(0, 0, &both);
    EXPECT_EQ(copy.getAttributes().find("ProgMin")->toString(), "-10");
    EXPECT_EQ(copy.getAttributes().find("ProgMax")->toString(), "5");
    EXPECT_EQ(copy.getElements().size(), 1u);
    EXPECT_EQ(both.getAttributes().find("ProgMin")->toString(), "AI_Range") << "the source stays";

    // With ProgMax absent the keyword stays as text. A null source gives an empty property.
    Prop::Property oneLimit;
    *oneLimit.attributes["ProgMin"] = ValueVariant("ai_range");
    EXPECT_EQ(CopyWithAIRangeLimits(0, 0, &oneLimit).getAttributes().find("ProgMin")->toString(), "ai_range");
    EXPECT_TRUE(CopyWithAIRangeLimits(0, 0, nullptr).getAttributes().empty());
}

// The text equals C's printf("%.7G") of the value; special codes give their words.
TEST(FormatCntPropValue, SevenSignificantDigitsOrTheSpecialWord)
{
    for (const float value : {12345678.0F, 1e7F, 1e-5F, 87.5F, -2.5F, 0.1F, 0.0F}) {
        char expected[48];
        std::snprintf(expected, sizeof expected, "%.7G", static_cast<double>(value));
        EXPECT_EQ(FormatCntPropValue(static_cast<int32_t>(0xFFFF0000), value), expected);
    }
    // A float cannot hold 16777217; it becomes 16777216, which seven digits show as 1.677722E+07.
    // The next two values are exact floats, 0x7FFFF200 and 0x7FFFFC00, so they can be recognised
    // by equality.
    EXPECT_EQ(FormatCntPropValue(static_cast<int32_t>(0xFFFF0000), 16777217.0F), "1.677722E+07");
    EXPECT_EQ(FormatCntPropValue(static_cast<int32_t>(0xFFFF0000), 2147480064.0F), "Off");
    EXPECT_EQ(FormatCntPropValue(static_cast<int32_t>(0xFFFF0000), 2147482624.0F), "PARAM_NOT_USED");
    EXPECT_EQ(FormatCntPropValue(static_cast<int32_t>(0xFFFF0000), 1.0F), "1");
}

} // namespace cnt_trigger_levels_test
