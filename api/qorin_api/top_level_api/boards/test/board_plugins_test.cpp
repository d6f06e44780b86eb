/*
 * Checks how a board's property document and board type lead to the class that each of four
 * factories creates. A test family registers recording makers, describe() loads a property
 * document into board 0, and the tests then look at the type of the created object and at the list
 * of makers that ran. The remaining tests cover the parts below the factories without a board: the
 * plugin table's lookup rules and the two mappings from calibration key and board type to class
 * name.
 */
#include "qorin_api/top_level_api/boards/board_plugins.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/testing/board_plugin_table.h"
#include "qorin_api/testing/fake_board_backends.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/cal/cal_access_base.h"
#include "qorin_api/top_level_api/cal/cal_access_factory.h"
#include "qorin_api/top_level_api/update_a_ref/aref_updaters.h"
#include "qorin_api/top_level_api/update_ai/ai_updater_factories.h"
#include "qorin_api/top_level_api/update_can/can_updater_factory.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using strings = std::vector<std::string>;

// The stub classes have types of their own so that a dynamic_cast can tell them from whatever a
// factory would otherwise return.
class FamilyARef : public param_update_a_ref::IfUpdateARef {
public:
    int updateHardware(int, int) override { return 0; }
    int setCalPwm(int, int) override { return 0; }
};
class FamilyCan : public param_update_can::IfUpdateCan {
public:
    int updateTermination(int, int) override { return 0; }
};
// Derives from the base access, so a test that expects the plain base has to compare exact types.
class FamilyCalAccess : public cal::CalAccessBase {};

// A test family with one class of each kind the four factories choose.
board_plugins::BoardFamily testFamily(std::vector<std::string>& asked)
{
    using qn_testing::recordingChoice;
    // Each choice pairs a class name with a maker that appends the name and board number to asked
    // when it runs. The list is filled long after this function returns, so it must outlive the
    // family.
    return {.name = "test family",
            .channelUpdaters = {recordingChoice<paramupdateai::IfChannelUpdate, qn_testing::FakeChannelUpdateAI>(
                "ChannelUpdateAI_73xx_Power", asked)},
            .arefUpdaters = {recordingChoice<param_update_a_ref::IfUpdateARef, FamilyARef>("Qorin73xxPowerFamily", asked)},
            .canUpdaters = {recordingChoice<param_update_can::IfUpdateCan, FamilyCan>("ChassisController2", asked)},
            .calAccesses = {recordingChoice<cal::IfCalAccess, FamilyCalAccess>("CalAccess_73xxPower", asked)}};
}

// Board 0 of a board type with the keys of BoardSetup/BaseBoard its property document holds.
class BoardPlugins_Test : public ::testing::Test {
protected:
    BoardPlugins_Test()
    {
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 1;
    }
    ~BoardPlugins_Test() override { QorinBoardMgr::DestroyInstance(); }

    // Builds a fresh property document and makes board 0 read it; calling it again in the same
    // test replaces the earlier description.
    void describe(const char* archetype, const std::map<std::string, std::string>& keys)
    {
        auto doc = std::make_shared<pugi::xml_document>();
        pugi::xml_node root = doc->append_child("Properties");
        root.append_child("Key2Name").append_child("KEY").append_child("InternalId").append_child("Archetype").text().set(
            archetype);
        pugi::xml_node base = root.append_child("BoardSetup").append_child("BaseBoard");
        pugi::xml_node updater = base.append_child("Updater");
        // CalAccessType sits directly under BaseBoard, while the other update keys belong to its
        // Updater child.
        for (const auto& [key, text] : keys)
            (key == "CalAccessType" ? base : updater).append_child(key.c_str()).text().set(text.c_str());
        QorinBoard& board = *QorinBoardMgr::instance()->getBoard(0);
        board.setPropertyDoc(doc);
        // Storing the document is not enough here: this step makes the board take its settings
        // from it.
        board.setupFromPropertyDoc();
    }

    qn_testing::ScopedDeviceTable table; // first: outlives the board manager
    std::vector<std::string> asked;
};

TEST_F(BoardPlugins_Test, ATestFamilysRowIsFoundByEveryFactory)
{
    qn_testing::ScopedBoardPlugins plugins {{testFamily(asked)}};
    // The keys differ from their usual spelling in case, and the first also has blanks around it;
    // neither may prevent a match. No key names a CAN updater, because that choice follows from
    // the board type.
    describe("TAT_CTRL_V2", {{"AiUpdateType", " aiupdate_73XX_power "},
                             {"ARefUpdateType", "AREFUPDATE_73xx_power"},
                             {"CalAccessType", "cal_73xx_Power"}});
    EXPECT_NE(dynamic_cast<qn_testing::FakeChannelUpdateAI*>(createChannelUpdateAI(0).get()), nullptr);
    EXPECT_NE(dynamic_cast<FamilyARef*>(createARefUpdater(0).get()), nullptr);
    EXPECT_NE(dynamic_cast<FamilyCan*>(createCanUpdater(0).get()), nullptr);
    EXPECT_NE(dynamic_cast<FamilyCalAccess*>(createCalAccess(0).get()), nullptr);
    // One entry per factory call, in call order and with the board number, so no maker ran twice
    // or for another factory.
    EXPECT_EQ(asked, (strings {"ChannelUpdateAI_73xx_Power 0", "Qorin73xxPowerFamily 0", "ChassisController2 0",
                               "CalAccess_73xxPower 0"}));
}

// Without a matching row the AI, reference and CAN factories return null, while the calibration
// factory falls back to an object of the base class.
TEST_F(BoardPlugins_Test, KeysNoRowNamesGiveTheFactorysOwnAnswer)
{
    qn_testing::ScopedBoardPlugins plugins {{testFamily(asked)}};
    describe("TAT_CAN", {{"AiUpdateType", "AiUpdate_TIRVO"},
                         {"ARefUpdateType", "ARefUpdate_TIRVO"},
                         {"CalAccessType", "Cal_86XX_LV_ACC"}});
    EXPECT_EQ(createChannelUpdateAI(0), nullptr);
    EXPECT_EQ(createARefUpdater(0), nullptr);
    EXPECT_EQ(createCanUpdater(0), nullptr);
    const auto access = createCalAccess(0);
    // Must stop the test on null, because the next line dereferences the pointer.
    ASSERT_NE(access, nullptr);
    const cal::IfCalAccess& made = *access;
    // typeid on a reference to a polymorphic object gives its real type. A dynamic_cast would not
    // do, since FamilyCalAccess also converts to the base.
    EXPECT_EQ(typeid(made), typeid(cal::CalAccessBase)) << "an unregistered variant gets the base access";
    EXPECT_TRUE(asked.empty());

    // Takes the place of the family registered above. The board type and calibration key that
    // follow would find rows there, so the fallback results show that the empty table is in use.
    qn_testing::ScopedBoardPlugins none {{}};
    describe("TAT_CTRL_V2", {{"CalAccessType", "Cal_73XX_POWER"}});
    EXPECT_EQ(createCanUpdater(0), nullptr) << "an empty table";
    const auto base = createCalAccess(0);
    const cal::IfCalAccess& baseMade = *base;
    EXPECT_EQ(typeid(baseMade), typeid(cal::CalAccessBase));
}

// Lookup goes through the families in the order they were added, and the pointer to member selects
// which of a family's four lists is searched.
TEST(BoardPluginTable, TheFirstRowNamingTheClassWins)
{
    std::vector<std::string> asked;
    board_plugins::BoardPluginTable table;
    table.add({.name = "first",
               .canUpdaters = {qn_testing::recordingChoice<param_update_can::IfUpdateCan, FamilyCan>("QorinCan", asked)}});
    table.add({.name = "second",
               .canUpdaters = {qn_testing::recordingChoice<param_update_can::IfUpdateCan, FamilyCan>("QorinCan", asked),
                               {"QorinCanFD", nullptr}}});
    EXPECT_NE(table.make(&board_plugins::BoardFamily::canUpdaters, "QorinCan", 7), nullptr);
    EXPECT_EQ(table.make(&board_plugins::BoardFamily::canUpdaters, "qorincan", 7), nullptr) << "class names are exact";
    EXPECT_EQ(table.make(&board_plugins::BoardFamily::canUpdaters, "QorinCanFD", 7), nullptr) << "a row without maker";
    // Both families list QorinCan, yet a single entry is recorded: the search ends at the first
    // match.
    EXPECT_EQ(asked, strings {"QorinCan 7"});
}

// Case is ignored but the whole key has to match: Cal_73XX is only the beginning of a known key
// and gets the base class, as an empty key does.
TEST(CalAccessFactory, KeysInAnyCaseAndEverythingElseIsTheBase)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Cal_73XX_POWER", "CalAccess_73xxPower"},       {"cal_73xx_multi", "CalAccess_HighSpeedMulti"},
        {"CAL_86XX_LV_ACC", "CalAccess_86xx_LV_ACC"},    {"Cal_47xx_Ao", "CalAccess_47xxAO"},
        {"calaccessbase", "CalAccessBase"},              {"Base", "CalAccessBase"},
        {"", "CalAccessBase"},                           {"Cal_73XX", "CalAccessBase"},
    };
    for (const auto& [key, className] : cases)
        EXPECT_EQ(cal::calAccessClassFor(key), className) << key;
}

// An empty name means the board type has no CAN updater. Types 14 and 15 share a class, and
// numbers outside the known types, such as -1 and 21, give the empty name too.
TEST(CanUpdaterFactory, BoardTypesWithTerminationControl)
{
    const std::pair<int, const char*> cases[] = {
        {2, "Qorin7324dV"}, {3, "QorinHighSpeedMulti"}, {7, "Qorin8652Multi"}, {9, "QorinCan"},
        {14, "ChassisController2"}, {15, "ChassisController2"}, {18, "Tirvo86XX"}, {20, "QorinCanFD"},
        {0, ""}, {10, ""}, {21, ""}, {-1, ""},
    };
    for (const auto& [type, className] : cases)
        EXPECT_EQ(param_update_can::canUpdaterClassFor(type), className) << type;
}

} // namespace
