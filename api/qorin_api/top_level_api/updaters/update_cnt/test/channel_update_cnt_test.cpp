/*
 * Checks the selector bytes that the counter input tables lead to and the class the factory picks
 * for each setup value. The table tests work on the classes directly. The factory tests use a
 * fixture with a simulated board whose setup, model numbers and board listing they change before
 * calling createChannelUpdateCnt(0), then compare the dynamic type of the result or expect null.
 */
#include "qorin_api/top_level_api/updaters/update_cnt/channel_update_cnt.h"

#include "qorin_api/testing/counter_selector_byte.h"
#include "qorin_api/testing/listing_environment.h"
#include "qorin_api/testing/register_board.h"
#include "qorin_api/low_level_api/board_plugins/board_plugins.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <typeindex>
#include <typeinfo>

namespace channel_update_cnt_test {

using namespace param_update_cnt;

// Has to equal kParamNotUsed, the key of the not-used entries in the maps; otherwise the cases
// using it would miss those entries.
constexpr uint32_t kNotUsed = 0x7FFFFC00;

// The selection code of counter channel 0.
uint8_t selectCode(IfChannelUpdateCnt& tables, uint32_t source, uint32_t inversion)
{
    return qn_testing::counterSelectorByte(tables, 0, source, inversion);
}

// The pointer must not be null, as it is dereferenced. typeid on a reference to a polymorphic
// object gives its dynamic type, which tells the two table classes apart behind the interface.
std::type_index typeOf(const std::shared_ptr<IfChannelUpdateCnt>& made)
{
    const auto& object = *made;
    return typeid(object);
}

TEST(ChannelUpdateCntStd, CodesOfTheStandardTables)
{
    ChannelUpdateCntStd tables;
    struct Case {
        uint32_t source;
        uint32_t inversion;
        uint8_t code;
    };
    // An ordinary source combines its code with the inversion bits: source 21 has code 0x01, so
    // inversion 0 gives 0x80 | 0x01 = 0x81 and inversion 1 gives 0xC1. Sources 12, 240 and
    // not-used have a fixed byte that inversion leaves alone. A source or inversion missing from
    // its map gives 0.
    const Case cases[] = {
        {12, 0, 0x40},         {12, 1, 0x40},  {21, 0, 0x81},       {21, 1, 0xC1}, {21, kNotUsed, 0xC1},
        {240, 1, 0x00},        {10, 0, 0x8A},  {26, 1, 0xD3},       {kNotUsed, 0, 0x40},
        {30, 0, 0x00}, // Trig0: not in the table
        {20, 7, 0x00}, // an inversion code outside the table
    };
    for (const Case& c : cases)
        EXPECT_EQ(selectCode(tables, c.source, c.inversion), c.code) << c.source << " " << c.inversion;

    ChannelUpdateCntNone none;
    EXPECT_EQ(selectCode(none, 21, 0), 0);
    EXPECT_EQ(selectCode(none, 12, 0), 0);
}

TEST(ChannelUpdateCntStd, EveryCallAnswersAFreshCopy)
{
    ChannelUpdateCntStd tables;
    SourceSelectMap first = tables.getSourceSelectMap(0);
    // Clearing this copy and changing the temporary map below must leave the later answers
    // untouched: nine sources, which are three fixed and six selectable, and 0x80 for inversion 0.
    first.clear();
    tables.getInversionMap(0)[0] = 0;
    EXPECT_EQ(tables.getSourceSelectMap(3).size(), 9U);
    EXPECT_EQ(tables.getInversionMap(3).at(0), 0x80);
}

class CreateChannelUpdateCnt : public ::testing::Test {
protected:
    // One KEY whose DisplayName is the given text, for base model 0x02000018.
    static std::string listing(const std::string& displayName)
    {
        return "<BoardListing><Key2Name><KEY BaseModel=\"02000018\" ConModel=\"FFFFFFFF\" FeatureSet=\"FFFFFFFF\" "
               "BaseVersion=\"00000\"><FamilyName>QORIN</FamilyName><Type>CAN</Type><DisplayName>" +
               displayName + "</DisplayName></KEY></Key2Name></BoardListing>";
    }
    // The numbers have to fit the KEY written by listing: the same base model, and -1, which as a
    // 32-bit value is the FFFFFFFF of ConModel. Otherwise the display name would not be found and
    // each case would get the empty tables.
    void canBoard()
    {
        fx.record().m_base_model = 0x02000018;
        fx.record().m_connector_model = -1;
        fx.selectUpdater("CntUpdateType", "CntUpdate_CAN");
    }
    qn_testing::RegisterBoard<> fx;
};

TEST_F(CreateChannelUpdateCnt, KeysChooseTheirTables)
{
    // The second row covers both tolerances at once: other letter case and white space around the
    // value.
    const std::pair<const char*, std::type_index> cases[] = {
        {"CntUpdate_Base", typeid(ChannelUpdateCntStd)},
        {" cntupdate_std\n ", typeid(ChannelUpdateCntStd)},
        {"CntUpdate_DACC", typeid(ChannelUpdateCntStd)},
        {"CntUpdate_CAN_FD", typeid(ChannelUpdateCntStd)},
        {"CntUpdate_NONE", typeid(ChannelUpdateCntNone)},
        {"CntUpdate_7324_DLV", typeid(ChannelUpdateCntNone)}, // no family registers its class
    };
    for (const auto& [text, type] : cases) {
        fx.selectUpdater("CntUpdateType", text);
        const auto made = createChannelUpdateCnt(0);
        ASSERT_NE(made, nullptr) << text;
        EXPECT_EQ(typeOf(made), type) << text;
    }
    // An unknown value gives null, unlike a known family value without a registered class, which
    // gives the empty tables.
    fx.selectUpdater("CntUpdateType", "CntUpdate_Other");
    EXPECT_EQ(createChannelUpdateCnt(0), nullptr);
}

TEST_F(CreateChannelUpdateCnt, FamilyClassComesFromTheRegistry)
{
    auto table = std::make_shared<board_plugins::BoardPluginTable>();
    board_plugins::BoardFamily family {.name = "test"};
    // The standard class stands in for a family class: without this row the factory would fall
    // back to ChannelUpdateCntNone, so getting ChannelUpdateCntStd shows that the row was used.
    family.cntUpdaters.push_back({"CntUpdate_73xx_MULTI", [](int) {
                                      return std::make_shared<ChannelUpdateCntStd>();
                                  }});
    table->add(family);
    const auto previous = board_plugins::setBoardPlugins(table);
    fx.selectUpdater("CntUpdateType", "CntUpdate_73xx_MULTI");
    const auto made = createChannelUpdateCnt(0);
    // Restored before the assertion, because a failing ASSERT leaves the test at once and the test
    // table would stay installed for later tests.
    board_plugins::setBoardPlugins(previous);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(typeOf(made), typeid(ChannelUpdateCntStd));
}

TEST_F(CreateChannelUpdateCnt, ClassicCanBoardsWithoutConnectorPanelCount)
{
    // The suffix may be the whole name, but its case has to match, so the lower-case spelling gets
    // the empty tables.
    const std::pair<std::string, std::type_index> cases[] = {
        {"QORIN-CAN-NoConnectorPanel", typeid(ChannelUpdateCntStd)},
        {"NoConnectorPanel", typeid(ChannelUpdateCntStd)},
        {"QORIN-CAN-noconnectorpanel", typeid(ChannelUpdateCntNone)},
        {"QORIN-CAN", typeid(ChannelUpdateCntNone)},
    };
    for (const auto& [name, type] : cases) {
        qn_testing::ListingEnvironment listings(listing(name), "");
        canBoard();
        const auto made = createChannelUpdateCnt(0);
        ASSERT_NE(made, nullptr) << name;
        EXPECT_EQ(typeOf(made), type) << name;
    }
    // A listing without a KEY leaves the display name unfound, which makeCan treats like a name
    // without the suffix.
    qn_testing::ListingEnvironment listings("<BoardListing><Key2Name/></BoardListing>", "");
    canBoard();
    EXPECT_EQ(typeOf(createChannelUpdateCnt(0)), typeid(ChannelUpdateCntNone)) << "no listing entry";
}

TEST(CreateChannelUpdateCntWithoutManager, Throws)
{
    // Runs without the fixture, so no board manager exists and the board access itself throws.
    EXPECT_THROW(createChannelUpdateCnt(0), std::runtime_error);
}

TEST_F(CreateChannelUpdateCnt, NoBaseBoardElementGivesNone)
{
    // No updater is selected here, so the setup lacks the element that the factory looks for.
    EXPECT_EQ(createChannelUpdateCnt(0), nullptr);
}

} // namespace channel_update_cnt_test
