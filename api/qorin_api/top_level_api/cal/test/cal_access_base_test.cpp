#include "qorin_api/top_level_api/cal/cal_access_base.h"

#include "cal_board.h"

#include "qorin_api/top_level_api/cal/lv_potentiometer_cal.h"
#include "qorin_api/top_level_api/updaters/fpga_linear_scaling/cal_registers.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_ai/ai_updater_factories.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace cal_access_base_test {

using cal_test::CalBoard;
using Registers = std::vector<uint32_t>;

class CalAccessBase_Test : public ::testing::Test, public CalBoard {
protected:
    // The BAR 1 offsets written, in order.
    Registers written() const
    {
        Registers offsets;
        for (const auto& w : bus.writes())
            if (w.bar == 1)
                offsets.push_back(w.offset);
        return offsets;
    }
};

TEST_F(CalAccessBase_Test, FactoryRangePointGivesTheFixturesRegisters)
{
    double pair[2] = {0.0, 0.0};
    ASSERT_EQ(access().determineCalData(0, 3, pair), 0);
    EXPECT_NEAR(pair[0], 1.001, 1e-6);
    EXPECT_NEAR(pair[1], -419.01, 0.01) << "-0.5 mV in steps of 20 V / 2^24, over the gain";

    ASSERT_EQ(access().writeCalData(0, 3), 0);
    EXPECT_EQ(written(), (Registers {0x11C, 0x118})) << "gain, then offset, of register channel 3";
    EXPECT_EQ(bus.value(1, 0x11C), 0x0008020Bu);
    EXPECT_EQ(bus.value(1, 0x118), 0x00FFFE5Cu);
}

TEST_F(CalAccessBase_Test, UnityCalibrationWritesUnitGainAndNoOffset)
{
    setBaseEeprom("<BaseEEPROM>" + cal_test::calibrationMethod() + "<BaseCal>" +
                  cal_test::channelEntries(3, "1", "0") + "</BaseCal></BaseEEPROM>");
    ASSERT_EQ(access().writeCalData(0, 3), 0);
    EXPECT_EQ(bus.value(1, 0x11C), 0x0007FFFFu);
    EXPECT_EQ(bus.value(1, 0x118), 0u);
}

TEST_F(CalAccessBase_Test, SpecialCorrectionsAndAnAsymmetricRangeMoveTheOffset)
{
    setBaseEeprom("<BaseEEPROM>" + cal_test::calibrationMethod() + "<BaseCal>" +
                  cal_test::channelEntries(3, "1", "0") + "</BaseCal></BaseEEPROM>");
    channel(3).HWRangeMin = 0.0F; // centre 5 V: -5000 mV
    channel(3).SpecialGain = 2.0F;
    channel(3).SpecialOffset = 1000.0F;
    double pair[2] = {0.0, 0.0};
    ASSERT_EQ(access().determineCalData(0, 3, pair), 0);
    EXPECT_NEAR(pair[0], 10.0 / 5.0 * 2.0, 1e-6);
    const double lsbMillivolts = 20.0 / 16777215.0 * 1000.0;
    EXPECT_NEAR(pair[1], ((-5000.0 - 1000.0) / 2.0) / lsbMillivolts, 0.5);
}

TEST_F(CalAccessBase_Test, WithoutABaseCalibrationRangeNothingIsWritten)
{
    channel(3).HWRangeNode1 = {};
    double pair[2] = {1.0, 0.0};
    EXPECT_EQ(access().determineCalData(0, 3, pair), ERR_INTERNAL_ERROR);
    EXPECT_EQ(access().writeCalData(0, 3), ERR_INTERNAL_ERROR);
    channel(3).HWRangeNode1 = {2, 10.0F};
    channel(3).HWRangeMax = channel(3).HWRangeMin;
    EXPECT_EQ(access().writeCalData(0, 3), ERR_INTERNAL_ERROR) << "an empty hardware range";
    EXPECT_TRUE(written().empty());
    EXPECT_EQ(access().writeCalData(0, 40), ERR_INTERNAL_ERROR) << "a channel outside the records";
}

TEST_F(CalAccessBase_Test, ABoardWhoseUpdaterWritesNothingAnswersZeroForChannelsWithoutRange)
{
    useCalAccess(std::make_shared<cal::CalAccessBase>(), std::make_shared<paramupdateai::ChannelUpdateAI_None>(0));
    channel(3).HWRangeNode1 = {};
    EXPECT_EQ(access().writeCalData(0, 3), 0);
    EXPECT_TRUE(written().empty());
    channel(3).HWRangeNode1 = {2, 10.0F};
    EXPECT_EQ(access().writeCalData(0, 3), 0) << "a range found is written all the same";
    EXPECT_EQ(bus.value(1, 0x11C), 0x0008020Bu);

    useCalAccess(std::make_shared<cal::CalAccessBase>(), std::make_shared<qn_testing::FakeChannelUpdateAI>(0));
    channel(3).HWRangeNode1 = {};
    EXPECT_EQ(access().writeCalData(0, 3), ERR_INTERNAL_ERROR) << "other updaters keep the error";
}

TEST_F(CalAccessBase_Test, AGainBeyondTheRegisterStillWritesBothRegisters)
{
    record().BoardFWRevision = 0x1000;
    describe("QORIN-8652-V");
    channel(3).SpecialGain = 40.0F;
    setBaseEeprom("<BaseEEPROM>" + cal_test::calibrationMethod() + "<BaseCal>" +
                  cal_test::channelEntries(3, "1", "0") + "</BaseCal></BaseEEPROM>");
    EXPECT_EQ(access().writeCalData(0, 3), ERROR_AI_RANGE_NOT_VALID);
    EXPECT_EQ(bus.value(1, 0x11C), 0x00FFFFFFu) << "saturated, no exponent field below revision 0x1009";
    EXPECT_EQ(written(), (Registers {0x11C, 0x118}));
}

// A variant that maps its channels onto other register channels.
class ShiftedRegisters : public cal::CalAccessBase {
public:
    int getRegisterChannel(int, int channel, int* registerChannel) override
    {
        if (result <= 0 && answer)
            *registerChannel = channel + 4;
        return result;
    }
    int result = 0;
    bool answer = true;
};

TEST_F(CalAccessBase_Test, TheRegisterChannelOfAVariantIsWritten)
{
    auto shifted = std::make_shared<ShiftedRegisters>();
    useCalAccess(shifted);
    ASSERT_EQ(access().writeCalData(0, 3), 0);
    EXPECT_EQ(written(), (Registers {0x13C, 0x138}));

    shifted->result = ERR_SET_VALUE;
    EXPECT_EQ(access().writeCalData(0, 3), ERR_SET_VALUE);
    shifted->result = 0;
    shifted->answer = false;
    EXPECT_EQ(access().writeCalData(0, 3), ERR_INTERNAL_ERROR) << "no register channel named";
    EXPECT_EQ(written().size(), 2u);

    shifted->answer = true;
    bus.failWrites(1, 0x13C);
    EXPECT_EQ(access().writeCalData(0, 3), ERR_INTERNAL_ERROR);
    EXPECT_EQ(written().size(), 2u) << "a refused gain write leaves the offset";
}

TEST_F(CalAccessBase_Test, SelfCalibrationReadsTheChannelsRangeEntry)
{
    double pair[2] = {0.0, 0.0};
    EXPECT_EQ(access().getBaseBoardSelfCal(0, 3, pair), ERR_INTERNAL_ERROR) << "no document";
    EXPECT_EQ(pair[0], 1.0);
    EXPECT_EQ(pair[1], 0.0);

    setSelfCal("<SelfCalEEPROM><SelfCal><AI3><ADC><Range><ID2><Offset>0.002</Offset>"
               "<OffsetAC>0.004</OffsetAC></ID2></Range></ADC></AI3></SelfCal></SelfCalEEPROM>");
    ASSERT_TRUE(board().getSelfCalNode());
    EXPECT_EQ(access().getBaseBoardSelfCal(0, 3, pair), 0);
    EXPECT_EQ(pair[0], 1.0) << "no Gain";
    EXPECT_DOUBLE_EQ(pair[1], 2.0);

    struct AcCoupled : qn_testing::FakeChannelUpdateAI {
        using FakeChannelUpdateAI::FakeChannelUpdateAI;
        bool determineCoupling(int) override { return true; }
    };
    useCalAccess(std::make_shared<cal::CalAccessBase>(), std::make_shared<AcCoupled>(0));
    EXPECT_EQ(access().getBaseBoardSelfCal(0, 3, pair), 0);
    EXPECT_DOUBLE_EQ(pair[1], 4.0) << "AC coupled";
}

TEST_F(CalAccessBase_Test, CorrectionPairIsTheSpecialCorrections)
{
    channel(5).SpecialGain = 1.5F;
    channel(5).SpecialOffset = -2.0F;
    double pair[2] = {0.0, 0.0};
    EXPECT_EQ(access().getBoardCorrectionPair(&record(), 5, pair), 0);
    EXPECT_EQ(pair[0], 1.5);
    EXPECT_EQ(pair[1], -2.0);
}

class HWRange_Test : public CalAccessBase_Test {
protected:
    void list(const std::string& children)
    {
        setBaseEeprom("<BaseEEPROM><CalMethod><AI_ADC><Range>" + children + "</Range></AI_ADC></CalMethod></BaseEEPROM>");
    }
    // The node for the requested amplitude, the result second.
    std::pair<_sValNode, int> lookUp(float requested, const std::vector<float>& excluded = {})
    {
        channel(3).AmplRange = requested;
        _sValNode node {7, 7.0F};
        const int result = access().getHWRangeNode(0, 3, cal::eHWRBASECAL, excluded, node);
        return {node, result};
    }
};

TEST_F(HWRange_Test, FirstEntryReachingTheRequestElseTheLargest)
{
    list("<ID0>1</ID0><ID1>10</ID1><ID2>100</ID2>");
    struct Case {
        float requested;
        int id;
        float value;
    };
    for (const Case& c : {Case {10.0F, 1, 10.0F}, Case {10.5F, 2, 100.0F}, Case {1000.0F, 2, 100.0F}, Case {0.0F, 0, 1.0F}}) {
        const auto [node, result] = lookUp(c.requested);
        EXPECT_EQ(result, 0) << c.requested;
        EXPECT_EQ(node.ID, c.id) << c.requested;
        EXPECT_EQ(node.fVal, c.value) << c.requested;
    }
    list("<ID0>100</ID0><ID1>10</ID1><ID2>50</ID2>");
    EXPECT_EQ(lookUp(5.0F).first.ID, 0) << "document order, not the nearest";
    list("<ID0>5</ID0><ID1>8</ID1><ID2>8</ID2>");
    EXPECT_EQ(lookUp(9.0F).first.ID, 1) << "the first of two equal largest";
}

TEST_F(HWRange_Test, ExclusionsNamesAndTexts)
{
    list("<ID0>1</ID0><!-- c --><Other>10</Other><ID2>100</ID2>");
    EXPECT_EQ(lookUp(5.0F).first.ID, 2) << "an element not named ID<n> is ignored";
    EXPECT_EQ(lookUp(5.0F, {100.0F}).first.ID, 0) << "the largest left";
    list("<ID0>0.1</ID0>");
    const auto [none, refused] = lookUp(1.0F, {0.1F});
    EXPECT_EQ(refused, ERR_INTERNAL_ERROR);
    EXPECT_EQ(none.ID, -1);
    EXPECT_EQ(none.fVal, 7.0F) << "the value is left";
    list("<ID0>1</ID0><ID3>ten</ID3><ID4>100</ID4>");
    EXPECT_EQ(lookUp(5.0F).second, ERR_INTERNAL_ERROR) << "an entry that is not a number";
    list("");
    EXPECT_EQ(lookUp(5.0F).second, ERR_INTERNAL_ERROR);
}

TEST_F(HWRange_Test, SourcesBoardsAndDocuments)
{
    channel(3).AmplRange = 2.0F;
    _sValNode node;
    EXPECT_EQ(access().getHWRange(0, 3, cal::eHWRRANGEDEF, node), 0);
    EXPECT_EQ(node.ID, 2) << "Variable/RangeDef 0.1/1/10";
    EXPECT_EQ(access().getHWRange(0, 3, cal::eHWRBASECAL, node), 0);
    EXPECT_EQ(node.ID, 2);
    EXPECT_EQ(access().getHWRange(0, 3, 3, node), ERR_INTERNAL_ERROR);
    for (const int board : {-1, 129})
        EXPECT_EQ(access().getHWRange(board, 3, cal::eHWRBASECAL, node), ERR_INTERNAL_ERROR) << board;
    board().setBaseEepromXml(nullptr, 0);
    EXPECT_EQ(access().getHWRange(0, 3, cal::eHWRRANGEDEF, node), ERR_INTERNAL_ERROR) << "no base document";
}

TEST_F(CalAccessBase_Test, NodeAccessorsAndTheTagWalk)
{
    const auto doc = document("<R><CalMethod><AI_ADC Tag='1' id='a'/></CalMethod><CalMethod><AI_ADC id='b'/>"
                              "<AI_ADC Tag=\"2' or '1\" id='c'/><AI_ADC Tag='2' id='d'/></CalMethod>"
                              "<BaseCal><AI3><ADC id='e'><Range id='f'/></ADC></AI3></BaseCal></R>");
    const pugi::xml_node root = doc->document_element();
    EXPECT_STREQ(access().getCalMethodNode(9, root).attribute("id").value(), "a");
    const pugi::xml_node adc = access().getBaseCalNode(3, root.child("BaseCal"));
    EXPECT_STREQ(adc.attribute("id").value(), "e");
    EXPECT_STREQ(access().getRangeNode(3, adc).attribute("id").value(), "f");
    EXPECT_FALSE(access().getRangeNode(3, pugi::xml_node()));
    EXPECT_FALSE(access().getBaseCalNode(4, root.child("BaseCal")));

    EXPECT_STREQ(cal::selectCalMethodWithTag(root, "2").attribute("id").value(), "d");
    EXPECT_STREQ(cal::selectCalMethodWithTag(root, "1").attribute("id").value(), "a");
    EXPECT_STREQ(cal::selectCalMethodWithTag(root, "2' or '1").attribute("id").value(), "c") << "text, not XPath";
    EXPECT_FALSE(cal::selectCalMethodWithTag(root, "3"));

    int registerChannel = -1;
    EXPECT_EQ(access().getRegisterChannel(0, 6, &registerChannel), 0);
    EXPECT_EQ(registerChannel, 6);
    EXPECT_TRUE(access().isCurrentViaShunt(0, 6));
}

TEST_F(CalAccessBase_Test, PotentiometerBoardsSetTheirWordsAfterTheRegisters)
{
    describe("qorin-5138-lv");
    setBaseEeprom("<BaseEEPROM>" + cal_test::calibrationMethod() + "<BaseCal>" +
                  "<AI3><ADC><Range><ID2><Gain>1</Gain><Offset>0</Offset><GainDAC>abc</GainDAC>"
                  "<OffsetPoti>-3</OffsetPoti><OffsetPotiAC>77</OffsetPotiAC></ID2></Range>"
                  "<SampleRate><ID0><Gain>1</Gain><Offset>0</Offset></ID0><ID1><Gain>1</Gain><Offset>0</Offset>"
                  "</ID1></SampleRate></ADC></AI3></BaseCal></BaseEEPROM>");
    ASSERT_EQ(access().writeCalData(0, 3), 0);
    EXPECT_EQ(bus.trace(), "@00080000 S5A 00 80P @00080000 S58 00 FDP") << "gain word 128 for \"abc\"";

    bus.clearTrace();
    channel(3).hpfilter_val = 1.0F;
    ASSERT_EQ(cal::SetBoardSpecCalData(0, 3), 0);
    EXPECT_EQ(bus.trace(), "@00080000 S5A 00 80P @00080000 S58 00 4DP") << "AC coupled: OffsetPotiAC";

    bus.clearTrace();
    channel(3).HWRangeNode0 = {1, 1.0F};
    EXPECT_EQ(cal::SetBoardSpecCalData(0, 3), 0) << "a range without entry";
    EXPECT_EQ(bus.trace(), "");
    describe("qorin-7324-dlv");
    channel(3).HWRangeNode0 = {2, 10.0F};
    EXPECT_EQ(cal::SetBoardSpecCalData(0, 3), 0) << "not a potentiometer board";
    EXPECT_EQ(bus.trace(), "");
}

} // namespace cal_access_base_test
