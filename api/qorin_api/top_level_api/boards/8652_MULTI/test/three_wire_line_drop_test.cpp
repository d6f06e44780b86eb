#include "qorin_api/top_level_api/boards/8652_MULTI/three_wire_line_drop.h"

#include "qorin_api/top_level_api/boards/test/plugin_board.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

namespace multi8652_line_drop_test {

using namespace multi8652;

constexpr int32_t kMilliampere = 0x21003;
constexpr int32_t kVolt = 0x10000;

// Method currents 1 and 10 mA (and 5 mA, which channel 2 lacks), lead resistances 2 and 3 Ohm.
constexpr const char* kBaseEeprom =
    "<BaseEEPROM><CalMethod><ThreeWireLineRes><ID0>1</ID0><ID1>10</ID1><ID2>5</ID2></ThreeWireLineRes></CalMethod>"
    "<BaseCal><AI2><ThreeWireLineRes><ID0>2</ID0><ID1>3</ID1></ThreeWireLineRes></AI2>"
    "<AI3><ThreeWireLineRes><ID0>2</ID0><ID1>x</ID1></ThreeWireLineRes></AI3></BaseCal></BaseEEPROM>";

pugi::xml_node rootOf(pugi::xml_document& doc, const std::string& xml)
{
    EXPECT_TRUE(doc.load_string(xml.c_str()));
    return doc.document_element();
}

TEST(Multi8652LineDrop, BaseTableIsCurrentTimesResistanceOverTheMethodsIds)
{
    pugi::xml_document doc;
    const pugi::xml_node root = rootOf(doc, kBaseEeprom);
    EXPECT_EQ(buildLineResBaseCalTable(2, root), (LineDropTable {{1.0, 2.0}, {10.0, 30.0}}))
        << "ID2 of the method has no resistance on the channel";
    EXPECT_EQ(buildLineResBaseCalTable(3, root), (LineDropTable {{1.0, 2.0}})) << "a text that is no number drops";
    EXPECT_TRUE(buildLineResBaseCalTable(4, root).empty());
}

TEST(Multi8652LineDrop, DropsInterpolateAndExtrapolate)
{
    pugi::xml_document doc;
    const pugi::xml_node root = rootOf(doc, kBaseEeprom);
    struct Case {
        Scalar excitation;
        int channel;
        float millivolts;
    };
    for (const Case& c : {Case {{4.0F, kMilliampere}, 2, 2.0F + 3.0F * 28.0F / 9.0F},
                          Case {{12.0F, kMilliampere}, 2, 36.2222F},
                          Case {{0.004F, 0x20000}, 2, 11.3333F},
                          Case {{4.0F, kVolt}, 2, 0.0F},
                          Case {{4.0F, kMilliampere}, 3, 0.0F}}) {
        const Scalar drop = GetLineResBaseCalValue(c.channel, c.excitation, root);
        EXPECT_EQ(drop.unit, 0x11003);
        EXPECT_NEAR(drop.value, c.millivolts, 1e-3) << c.excitation << " on AI" << c.channel;
    }
}

TEST(Multi8652LineDrop, SelfCalibrationEntriesNeedACurrentExcitation)
{
    pugi::xml_document doc;
    const pugi::xml_node root = rootOf(doc, "<SelfEEPROM><SelfCal><AI1><ThreeWireLineRes>"
                                           "<ID0 Excitation='2' ExcitationUnit='mA'>1.5</ID0>"
                                           "<ID1 Excitation='0.006' ExcitationUnit='A'>2.5</ID1>"
                                           "<ID2 Excitation='3' ExcitationUnit='V'>9</ID2>"
                                           "<ID3 Excitation='4' ExcitationUnit='parsec'>9</ID3>"
                                           "<ID4 ExcitationUnit='mA'>9</ID4>"
                                           "<ID5 Excitation='5' ExcitationUnit='mA'>ohm</ID5>"
                                           "<Other Excitation='7' ExcitationUnit='mA'>9</Other>"
                                           "</ThreeWireLineRes></AI1></SelfCal></SelfEEPROM>");
    const LineDropTable table = buildLineResSelfCalTable(1, root);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_DOUBLE_EQ(table.at(2.0), 3.0);
    EXPECT_NEAR(table.begin()->first, 2.0, 1e-9);
    EXPECT_NEAR(std::next(table.begin())->second, 15.0, 1e-4);
}

class Multi8652LineDropBoard : public ::testing::Test {
protected:
    Multi8652LineDropBoard()
    {
        board.setBaseEeprom(kBaseEeprom);
        board.channel(2).Excitation = 4.0F;
        board.channel(2).ExcitationUnit = kMilliampere;
    }
    plugin_test::PluginBoard board {8};
};

TEST_F(Multi8652LineDropBoard, BothSourcesAddUp)
{
    EXPECT_NEAR(getThreeWireLineVoltageDrop(0, 2), 11.3333F, 1e-3);
    board.board().setSelfCalEepromXml(plugin_test::PluginBoard::document(
                                          "<SelfEEPROM><SelfCal><AI2><ThreeWireLineRes>"
                                          "<ID0 Excitation='2' ExcitationUnit='mA'>1</ID0>"
                                          "<ID1 Excitation='6' ExcitationUnit='mA'>1</ID1>"
                                          "</ThreeWireLineRes></AI2></SelfCal></SelfEEPROM>"),
                                      2);
    EXPECT_NEAR(getThreeWireLineVoltageDrop(0, 2), 11.3333F + 4.0F, 1e-3);
}

TEST_F(Multi8652LineDropBoard, NoDropWithoutACurrentExcitation)
{
    for (const auto& [value, unit] : {std::pair {4.0F, 0x10000u}, std::pair {2147482624.0F, 0x21003u},
                                      std::pair {4.0F, 0x7FFFFC00u}}) {
        board.channel(2).Excitation = value;
        board.channel(2).ExcitationUnit = unit;
        EXPECT_EQ(getThreeWireLineVoltageDrop(0, 2), 0.0F) << value << " " << unit;
    }
}

} // namespace multi8652_line_drop_test
