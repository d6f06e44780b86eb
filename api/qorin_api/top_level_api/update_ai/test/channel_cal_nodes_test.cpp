/*
 * Checks how a channel's settings are matched against the value lists in the board's XML
 * documents, and how correction factors are read from them. The fixture creates the board manager
 * with one board and gives it two small documents, one with the selectable values and one with
 * calibration data. A test then changes channel fields in the device record and calls the lookup
 * functions, which find both record and documents through the board number. List lookups report
 * failures as error codes, whereas the correction getters fall back to a neutral value.
 */
#include "qorin_api/top_level_api/update_ai/channel_cal_nodes.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/unit_table.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>

namespace channel_cal_nodes_test {

using namespace paramupdateai;

// Board 0: value lists in its property document, shunt and monitor corrections of channel 3 in
// its base EEPROM document.
class ChannelCalNodes_Test : public ::testing::Test {
protected:
    ChannelCalNodes_Test()
    {
        // The manager must exist before board() is used below, as that goes through its instance.
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 1;
        auto properties = std::make_shared<pugi::xml_document>();
        properties->load_string("<Properties><Variable>"
                                "<LPF><ID0>100</ID0><ID1>1000</ID1><ID2> Off </ID2></LPF>"
                                "<BridgeRes><ID0>120</ID0><ID1>350</ID1></BridgeRes>"
                                "<ShuntRes><ID0>0.5</ID0><ID1>50</ID1></ShuntRes>"
                                "<Number>12e</Number><Gain> 2.5 </Gain></Variable></Properties>");
        board().setPropertyDoc(properties);
        auto eeprom = std::make_shared<pugi::xml_document>();
        // The shunt list here is in Ohm and differs from the one in the property document, so the
        // two lookups can give different entries for one setting. The 1.0x texts are malformed
        // numbers on purpose.
        eeprom->load_string("<BaseEEPROM><CalMethod><ShuntRes><ID0>100</ID0><ID1>500</ID1></ShuntRes></CalMethod>"
                            "<BaseCal><AI3><ShuntRes><ID1><CorrFactor>1.02</CorrFactor></ID1></ShuntRes>"
                            "<ExcVoltMonitor><Gain> 0.9987 </Gain><Offset>1.0x</Offset></ExcVoltMonitor>"
                            "<ExcCurMonitor><Offset>-0.25</Offset></ExcCurMonitor></AI3>"
                            "<AI4><ExcVoltMonitor><Gain>1.0x</Gain></ExcVoltMonitor></AI4></BaseCal></BaseEEPROM>");
        board().setBaseEepromXml(eeprom, 2);
    }
    ~ChannelCalNodes_Test() override { QorinBoardMgr::DestroyInstance(); }

    QorinBoard& board() { return *QorinBoardMgr::instance()->getBoard(0); }
    tagBOARD_AI_CHANNEL_PROP& channel(int c) { return table.record(0).m_ai_channels[static_cast<size_t>(c)]; }

    qn_testing::ScopedDeviceTable table; // first: outlives the board manager
};

TEST_F(ChannelCalNodes_Test, ValueListsFindTheChannelsSetting)
{
    _sValNode node;
    // The entry's number comes from its element name: 1000 stands under ID1, so ID is 1.
    channel(3).lpfilter_val = 1000.0F;
    ASSERT_EQ(GetLPFFilterNode(0, 3, &node), 0);
    EXPECT_EQ(node.ID, 1);
    EXPECT_EQ(node.fVal, 1000.0F);
    channel(3).lpfilter_val = 2147480064.0F;
    ASSERT_EQ(GetLPFFilterNode(0, 3, &node), 0);
    EXPECT_EQ(node.ID, 2) << "\"Off\" stands for the switched-off value";
    // A list that exists but lacks the value gives ERR_INTERNAL_ERROR and ID -1; a missing list
    // gives ERR_TARGET_UNKNOWN, as the HPF call below shows.
    channel(3).lpfilter_val = 500.0F;
    EXPECT_EQ(GetLPFFilterNode(0, 3, &node), ERR_INTERNAL_ERROR);
    EXPECT_EQ(node.ID, -1);

    channel(3).bridgeres = 350.0F;
    ASSERT_EQ(GetBridgeResNode(0, 3, &node), 0);
    EXPECT_EQ(node.ID, 1);
    // The property list holds 0.5 under ID0. A conversion to 500 Ohm would find nothing there.
    channel(3).shuntresistance = {0.5F, unitCodeFromName("kOhm")};
    ASSERT_EQ(GetShuntResNode(0, 3, &node), 0);
    EXPECT_EQ(node.ID, 0) << "the stored value, not converted";
    ASSERT_EQ(GetBridgeResNodeForValue(0, {0.35F, unitCodeFromName("kOhm")}, &node), 0);
    EXPECT_EQ(node.ID, 1) << "0.35 kOhm is 350 Ohm";

    EXPECT_EQ(GetHPFFilterNode(0, 3, &node), ERR_TARGET_UNKNOWN) << "no list";
    EXPECT_EQ(GetLPFFilterNode(0, 3, nullptr), ERR_PARAM_INVALID);
    EXPECT_EQ(GetLPFFilterNode(129, 3, &node), ERR_INTERNAL_ERROR);
    EXPECT_EQ(GetLPFFilterNode(0, -1, &node), ERR_INTERNAL_ERROR) << "a channel outside the records";
}

TEST_F(ChannelCalNodes_Test, NumbersOfTheBoardsDocuments)
{
    double out = 9.0;
    // The third argument selects the documents searched: 3 reaches the property document and 1 the
    // base EEPROM, while 2 does not find the same Variable/Gain.
    EXPECT_EQ(getBoardXmlNumber(0, "Variable/Gain", 3, &out), 0);
    EXPECT_EQ(out, 2.5);
    EXPECT_EQ(getBoardXmlNumber(0, "BaseCal/AI3/ExcCurMonitor/Offset", 1, &out), 0);
    EXPECT_EQ(out, -0.25);
    // Set to a value no document holds, so that an untouched output can be told from a written
    // one.
    out = 9.0;
    EXPECT_EQ(getBoardXmlNumber(0, "Variable/Gain", 2, &out), ERR_TARGET_UNKNOWN);
    EXPECT_EQ(out, 9.0) << "untouched";
    EXPECT_EQ(getBoardXmlNumber(0, "Variable/Missing", 3, &out), ERR_TARGET_UNKNOWN);
    // The text 12e is found but is no number. Unlike a missing node this overwrites the output
    // with 0, so callers must check the result before using it.
    EXPECT_EQ(getBoardXmlNumber(0, "Variable/Number", 3, &out), ERR_INTERNAL_ERROR);
    EXPECT_EQ(out, 0.0);
}

TEST_F(ChannelCalNodes_Test, SpecialCorrectionsOrTheirNeutralValues)
{
    // Two steps: 0.5 kOhm becomes 500 Ohm and matches ID1 in the CalMethod list, then ID1 below
    // AI3 supplies the factor 1.02.
    channel(3).shuntresistance = {0.5F, unitCodeFromName("kOhm")};
    EXPECT_FLOAT_EQ(GetSpecialGainCurrentShunt(0, 3), 1.02F) << "500 Ohm is entry 1";
    channel(3).shunttype = 1;
    EXPECT_EQ(GetSpecialGainCurrentShunt(0, 3), 1.0F) << "an external shunt";
    // Back to the internal shunt, or the next check would give 1.0 because of the type and not
    // because entry 0 lacks a factor.
    channel(3).shunttype = 0;
    channel(3).shuntresistance = {100.0F, unitCodeFromName("Ohm")};
    EXPECT_EQ(GetSpecialGainCurrentShunt(0, 3), 1.0F) << "entry 0 has no correction";

    EXPECT_FLOAT_EQ(GetSpecialGainExcVoltMon(0, 3), 0.9987F);
    EXPECT_EQ(GetSpecialGainExcVoltMon(0, 4), 1.0F) << "1.0x is not a number";
    // The neutral value of an offset is 0 and that of a gain 1, so a malformed or missing
    // correction leaves the measured value as it is.
    EXPECT_EQ(GetSpecialOffsetExcVoltMon(0, 3), 0.0F);
    EXPECT_EQ(GetSpecialOffsetExcCurMon(0, 3), -0.25F);
    EXPECT_EQ(GetSpecialGainExcCurMon(0, 3), 1.0F);
    board().setBaseEepromXml(nullptr, 0);
    EXPECT_EQ(GetSpecialGainExcVoltMon(0, 3), 1.0F) << "no document";
}

} // namespace channel_cal_nodes_test
