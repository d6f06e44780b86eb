// The library's board families as the composition root registers them: each key value of the
// catalogue reaches the class it names, and the strategy factories find the rows.
#include "qorin_api/api/composition_root/composition_root.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/qorin_board_type.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/board_plugins/board_plugins.h"
#include "qorin_api/testing/board_plugin_table.h"
#include "qorin_api/testing/fake_board_backends.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/boards/47XX_AO/cal_access_47xx_ao.h"
#include "qorin_api/top_level_api/boards/47XX_AO/discret_access_qorin_ao.h"
#include "qorin_api/top_level_api/boards/47XX_AO/paramupdateai_47xx_ao.h"
#include "qorin_api/top_level_api/boards/47XX_AO/paramupdatedi_47xx_ao.h"
#include "qorin_api/top_level_api/boards/47XX_AO/update_stream_data_en_47xx_ao_reg.h"
#include "qorin_api/top_level_api/boards/51XX_XXX/param_update_a_ref_51xx.h"
#include "qorin_api/top_level_api/boards/51XX_XXX/paramupdateai_51xx_xxx.h"
#include "qorin_api/top_level_api/boards/51XX_XXX/paramupdateai_51xx_xxx_l1b.h"
#include "qorin_api/top_level_api/boards/51XX_XXX/teds_hw_access_5138lv.h"
#include "qorin_api/top_level_api/boards/7324_DLV/idled_update_7324_family.h"
#include "qorin_api/top_level_api/boards/7324_DLV/param_update_a_ref_7324_family.h"
#include "qorin_api/top_level_api/boards/7324_DLV/param_update_can_7324_dv.h"
#include "qorin_api/top_level_api/boards/7324_DLV/param_update_cnt_7324_dlv.h"
#include "qorin_api/top_level_api/boards/7324_DLV/paramupdateai_7324_dv.h"
#include "qorin_api/top_level_api/boards/7324_DLV/paramupdatedi_7324_dv.h"
#include "qorin_api/top_level_api/boards/73XX_ACC/paramupdateai_73xx_acc.h"
#include "qorin_api/top_level_api/boards/73XX_ACC/paramupdatedi_73xx_acc.h"
#include "qorin_api/top_level_api/boards/73XX_MULTI/cal_access_hsmulti.h"
#include "qorin_api/top_level_api/boards/73XX_MULTI/param_update_a_ref_hsmulti.h"
#include "qorin_api/top_level_api/boards/73XX_MULTI/param_update_can_high_speed_multi.h"
#include "qorin_api/top_level_api/boards/73XX_MULTI/param_update_cnt_hsmulti.h"
#include "qorin_api/top_level_api/boards/73XX_MULTI/paramupdateai_highspeed_multi.h"
#include "qorin_api/top_level_api/boards/73XX_MULTI/teds_hw_access_hsmulti.h"
#include "qorin_api/top_level_api/boards/73XX_POWER/cal_access_power.h"
#include "qorin_api/top_level_api/boards/73XX_POWER/param_update_a_ref_73xx_power.h"
#include "qorin_api/top_level_api/boards/73XX_POWER/paramupdateai_73xx_power.h"
#include "qorin_api/top_level_api/boards/73XX_POWER/paramupdateai_73xx_power_v2.h"
#include "qorin_api/top_level_api/boards/73XX_POWER/tedshw_access_73xxpower.h"
#include "qorin_api/top_level_api/boards/73XX_SUB/paramupdateai_73xx_sub.h"
#include "qorin_api/top_level_api/boards/73XX_SUB/tedshw_access_73xx_sub.h"
#include "qorin_api/top_level_api/boards/8652_DACC/param_update_a_ref_dacc.h"
#include "qorin_api/top_level_api/boards/8652_DACC/paramupdateai_8652_dacc.h"
#include "qorin_api/top_level_api/boards/8652_DACC/tedshw_access_8652dacc.h"
#include "qorin_api/top_level_api/boards/8652_DSTG/param_update_a_ref_dstg.h"
#include "qorin_api/top_level_api/boards/8652_DSTG/paramupdateai_8652_dstg.h"
#include "qorin_api/top_level_api/boards/8652_DSTG/tedshw_access_8652dstg.h"
#include "qorin_api/top_level_api/boards/8652_MULTI/paramupdateai_8652_multi.h"
#include "qorin_api/top_level_api/boards/8652_MULTI/side_strategies_8652_multi.h"
#include "qorin_api/top_level_api/boards/8652_V/paramupdateai_8652_v.h"
#include "qorin_api/top_level_api/boards/86XX_LV_ACC/cal_access_86xx_lv_acc.h"
#include "qorin_api/top_level_api/boards/86XX_LV_ACC/param_update_cnt_86xx_lv_acc.h"
#include "qorin_api/top_level_api/boards/86XX_LV_ACC/paramupdateai_86xx_lv_acc.h"
#include "qorin_api/top_level_api/boards/86XX_LV_ACC/paramupdatedi_86xx_lv_acc.h"
#include "qorin_api/top_level_api/boards/86XX_LV_ACC/tedshw_access_86xx_lv_acc.h"
#include "qorin_api/top_level_api/boards/CAN/qorin_can_termination.h"
#include "qorin_api/top_level_api/boards/CANFD/paramupdatedi_canfd.h"
#include "qorin_api/top_level_api/boards/CANFD/qorin_can_fd_termination.h"
#include "qorin_api/top_level_api/boards/CC2/chassis_controller_termination.h"
#include "qorin_api/top_level_api/boards/CC2/param_update_cnt_cc2.h"
#include "qorin_api/top_level_api/boards/CC2/param_update_timing_cc2.h"
#include "qorin_api/top_level_api/boards/DI39/idled_update_dio3900.h"
#include "qorin_api/top_level_api/boards/KM43/tedshw_access_km43d.h"
#include "qorin_api/top_level_api/boards/PELTRA/discret_access_tirvo.h"
#include "qorin_api/top_level_api/boards/PELTRA/i2c_access_tirvo.h"
#include "qorin_api/top_level_api/boards/PELTRA/param_update_a_ref_tirvo.h"
#include "qorin_api/top_level_api/boards/PELTRA/param_update_can_tirvo.h"
#include "qorin_api/top_level_api/boards/PELTRA/param_update_timing_peltra.h"
#include "qorin_api/top_level_api/boards/PELTRA/paramupdateai_tirvo.h"
#include "qorin_api/top_level_api/boards/PELTRA/paramupdatedi_tirvo.h"
#include "qorin_api/top_level_api/boards/PELTRA/start_stop_acq_tirvo.h"
#include "qorin_api/top_level_api/boards/PELTRA/tedshw_access_tirvo.h"
#include "qorin_api/top_level_api/boards/PELTRA/update_adc_en_tirvo_updater.h"
#include "qorin_api/top_level_api/cal/cal_access_base.h"
#include "qorin_api/top_level_api/cal/cal_access_factory.h"
#include "qorin_api/top_level_api/update_a_ref/aref_updaters.h"
#include "qorin_api/top_level_api/update_ai/ai_updater_factories.h"
#include "qorin_api/top_level_api/updaters/update_can/can_updater_factory.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace library_board_families_test {

using board_plugins::BoardFamily;
using strings = std::vector<std::string>;

// A stand-alone class whose only use is its type: a successful dynamic_cast to it proves that the
// factory took the test family's row. The return values are not checked.
class FamilyARef : public param_update_a_ref::IfUpdateARef {
public:
    int updateHardware(int, int) override { return 0; }
    int setCalPwm(int, int) override { return 0; }
};
class FamilyCan : public param_update_can::IfUpdateCan {
public:
    int updateTermination(int, int) override { return 0; }
};
// Adds nothing to CalAccessBase on purpose. createCalAccess falls back to the plain base, so a
// separate type is needed to tell a found row from the fallback.
class FamilyCalAccess : public cal::CalAccessBase {};

// A test family with one class of each kind the four factories choose.
BoardFamily testFamily(std::vector<std::string>& asked)
{
    using qn_testing::recordingChoice;
    // The rows append to the caller's vector when they are asked, so the vector has to outlive the
    // table. Kinds not named in the initializer stay empty. The CAN row is keyed by a board type,
    // the other three by values from the property document.
    return {.name = "test family",
            .channelUpdaters = {recordingChoice<paramupdateai::IfChannelUpdate, qn_testing::FakeChannelUpdateAI>(
                "AiUpdate_73xx_POWER", asked)},
            .arefUpdaters = {recordingChoice<param_update_a_ref::IfUpdateARef, FamilyARef>("ARefUpdate_73xx_POWER", asked)},
            .canUpdaters = {recordingChoice<param_update_can::IfUpdateCan, FamilyCan>("TAT_CTRL_V2", asked)},
            .calAccesses = {recordingChoice<cal::IfCalAccess, FamilyCalAccess>("Cal_73XX_POWER", asked)}};
}

// Board 0 of a board type with the keys of BoardSetup/BaseBoard its property document holds.
class BoardPlugins_Test : public ::testing::Test {
protected:
    // The manager must exist before describe can fetch board 0, and a count of 1 makes that the
    // only board. The table member is already in place, since members are built before this body.
    BoardPlugins_Test()
    {
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 1;
    }
    ~BoardPlugins_Test() override { QorinBoardMgr::DestroyInstance(); }

    // Replaces the whole document on each call, so a loop can describe one board after another and
    // no key of an earlier round stays behind.
    void describe(const char* archetype, const std::map<std::string, std::string>& keys)
    {
        auto doc = std::make_shared<pugi::xml_document>();
        pugi::xml_node root = doc->append_child("Properties");
        root.append_child("Key2Name").append_child("KEY").append_child("InternalId").append_child("Archetype").text().set(
            archetype);
        pugi::xml_node base = root.append_child("BoardSetup").append_child("BaseBoard");
        pugi::xml_node updater = base.append_child("Updater");
        // CalAccessType goes directly under BaseBoard, the other keys under its Updater child. For
        // example, AiUpdateType ends up at BoardSetup/BaseBoard/Updater/AiUpdateType, but
        // CalAccessType at BoardSetup/BaseBoard/CalAccessType. A key in the wrong place would not
        // reach its factory.
        for (const auto& [key, text] : keys)
            (key == "CalAccessType" ? base : updater).append_child(key.c_str()).text().set(text.c_str());
        QorinBoard& board = *QorinBoardMgr::instance()->getBoard(0);
        // The order matters: the setup reads the document just set and derives the board type from
        // its Archetype, which createCanUpdater depends on.
        board.setPropertyDoc(doc);
        board.setupFromPropertyDoc();
    }

    qn_testing::ScopedDeviceTable table; // first: outlives the board manager
    // Filled by the rows of testFamily with the registered key and the board number, such as
    // "TAT_CTRL_V2 0". As a fixture member it outlives the scoped tables that tests hold as
    // locals.
    std::vector<std::string> asked;
};

TEST_F(BoardPlugins_Test, ATestFamilysRowIsFoundByEveryFactory)
{
    qn_testing::ScopedBoardPlugins plugins {{testFamily(asked)}};
    // The values differ from the registered keys in case, and the first also has a space at both
    // ends, so the lookup has to ignore both. The CAN updater needs no key here, as it is chosen
    // by the TAT_CTRL_V2 archetype.
    describe("TAT_CTRL_V2", {{"AiUpdateType", " aiupdate_73XX_power "},
                             {"ARefUpdateType", "AREFUPDATE_73xx_power"},
                             {"CalAccessType", "cal_73xx_Power"}});
    EXPECT_NE(dynamic_cast<qn_testing::FakeChannelUpdateAI*>(createChannelUpdateAI(0).get()), nullptr);
    EXPECT_NE(dynamic_cast<FamilyARef*>(createARefUpdater(0).get()), nullptr);
    EXPECT_NE(dynamic_cast<FamilyCan*>(createCanUpdater(0).get()), nullptr);
    EXPECT_NE(dynamic_cast<FamilyCalAccess*>(createCalAccess(0).get()), nullptr);
    // One entry per factory call, in call order. The text is the row's own spelling, not the
    // document's: " aiupdate_73XX_power " is recorded as "AiUpdate_73xx_POWER 0".
    EXPECT_EQ(asked, (strings {"AiUpdate_73xx_POWER 0", "ARefUpdate_73xx_POWER 0", "TAT_CTRL_V2 0", "Cal_73XX_POWER 0"}));
}

TEST_F(BoardPlugins_Test, KeysNoRowNamesGiveTheFactorysOwnAnswer)
{
    qn_testing::ScopedBoardPlugins plugins {{testFamily(asked)}};
    // These are real keys of the library's families, but the installed table holds only the test
    // family, so they must not be found. The lookup depends on what is installed, not on a fixed
    // list of known names.
    describe("TAT_CAN", {{"AiUpdateType", "AiUpdate_TIRVO"},
                         {"ARefUpdateType", "ARefUpdate_TIRVO"},
                         {"CalAccessType", "Cal_86XX_LV_ACC"}});
    EXPECT_EQ(createChannelUpdateAI(0), nullptr);
    EXPECT_EQ(createARefUpdater(0), nullptr);
    EXPECT_EQ(createCanUpdater(0), nullptr);
    // Calibration differs from the other three kinds: a missing row gives a usable CalAccessBase,
    // where the others give null.
    const auto access = createCalAccess(0);
    ASSERT_NE(access, nullptr);
    // typeid reports the dynamic type only for an expression of polymorphic class type. Binding a
    // reference first gives it a plain one and keeps the smart pointer's operator call out of the
    // typeid operand.
    const cal::IfCalAccess& made = *access;
    EXPECT_EQ(typeid(made), typeid(cal::CalAccessBase)) << "an unregistered variant gets the base access";
    // No row was asked to make anything, so the answers above come from the factories themselves.
    EXPECT_TRUE(asked.empty());

    // Installed over the first table, which is still in scope; locals are destroyed in reverse
    // order, so the two are undone from the inside out.
    qn_testing::ScopedBoardPlugins none {std::vector<BoardFamily> {}};
    // Both keys do have rows in the test family of the outer table. Getting null and the base
    // access for them shows that the empty table has really replaced it.
    describe("TAT_CTRL_V2", {{"CalAccessType", "Cal_73XX_POWER"}});
    EXPECT_EQ(createCanUpdater(0), nullptr) << "an empty table";
    // The base access does not depend on any row, so it is there even with no family installed.
    const auto base = createCalAccess(0);
    const cal::IfCalAccess& baseMade = *base;
    EXPECT_EQ(typeid(baseMade), typeid(cal::CalAccessBase));
}

TEST_F(BoardPlugins_Test, CalAccessKeysInAnyCaseAndEverythingElseIsTheBase)
{
    // From here on the library's own table is installed, so the factories choose between the real
    // strategy classes.
    const qn_testing::ScopedBoardPlugins families {libraryBoardPlugins()};
    // The first four rows differ in case from the registered keys or match them and must still
    // reach their class. The last four end at the base: two names for it, an empty text, and
    // "Cal_73XX", which is only the start of registered keys and so shows that a partial match
    // does not count.
    const std::pair<const char*, std::type_index> cases[] = {
        {"Cal_73XX_POWER", typeid(cal::CalAccess_73xxPower)},   {"cal_73xx_multi", typeid(cal::CalAccess_HighSpeedMulti)},
        {"CAL_86XX_LV_ACC", typeid(cal::CalAccess_86xx_LV_ACC)}, {"Cal_47xx_Ao", typeid(cal::CalAccess_47xxAO)},
        {"calaccessbase", typeid(cal::CalAccessBase)},         {"Base", typeid(cal::CalAccessBase)},
        {"", typeid(cal::CalAccessBase)},                       {"Cal_73XX", typeid(cal::CalAccessBase)},
    };
    for (const auto& [key, type] : cases) {
        // The board type stays the same in all rounds, so the calibration class can change only
        // through the key.
        describe("TAT_CTRL_V2", {{"CalAccessType", key}});
        const auto access = createCalAccess(0);
        ASSERT_NE(access, nullptr) << key;
        const cal::IfCalAccess& made = *access;
        // Compares exact types. A dynamic_cast to CalAccessBase would also accept a class derived
        // from it, and so could not tell the fallback from a found row.
        EXPECT_EQ(std::type_index(typeid(made)), type) << key;
    }
}

TEST_F(BoardPlugins_Test, BoardTypesWithTerminationControl)
{
    const qn_testing::ScopedBoardPlugins families {libraryBoardPlugins()};
    // The type is held by pointer so that nullptr can mark board types without termination
    // control. The type_info objects have static storage, so the pointers stay valid.
    const std::pair<int, const std::type_info*> cases[] = {
        {2, &typeid(param_update_can::Qorin7324dV)},          {3, &typeid(param_update_can::QorinHighSpeedMulti)},
        {7, &typeid(param_update_can::Qorin8652Multi)},       {9, &typeid(param_update_can::QorinCan)},
        {14, &typeid(param_update_can::ChassisController2)}, {15, &typeid(param_update_can::ChassisController2)},
        {18, &typeid(param_update_can::Tirvo86XX)},           {20, &typeid(param_update_can::QorinCanFD)},
        {0, nullptr},                                        {10, nullptr},
        {21, nullptr},
    };
    // Runs the whole path from number to class: the number becomes its name through
    // boardTypeToString, describe writes that as the Archetype, the board's setup reads it back,
    // and createCanUpdater looks it up. Types 14 and 15 lead to the same class through separate
    // rows.
    for (const auto& [type, made] : cases) {
        // The temporary string lives until the end of this full expression, so the pointer from
        // c_str() is valid throughout the call. No keys are passed, because the board type alone
        // decides here.
        describe(std::string(boardTypeToString(type)).c_str(), {});
        const auto updater = createCanUpdater(0);
        // For 0, 10 and 21 null is the right answer, and the loop goes on before the updater would
        // be dereferenced.
        if (made == nullptr) {
            EXPECT_EQ(updater, nullptr) << type;
            continue;
        }
        ASSERT_NE(updater, nullptr) << type;
        const param_update_can::IfUpdateCan& object = *updater;
        EXPECT_EQ(std::type_index(typeid(object)), std::type_index(*made)) << type;
    }
}

// Every key value the catalogue gives a family's strategy makes that strategy's class.
class LibraryFamilies_Test : public BoardPlugins_Test {
protected:
    // Holds a type_index because a type_info object cannot be copied into a table row.
    struct Row {
        const char* key;
        std::type_index type;
    };

    // The member pointer names the list of BoardFamily to search, and Strategy is deduced from it,
    // so one helper serves all kinds. A fatal ASSERT leaves only this helper: the remaining rows
    // of that kind are skipped, while the calls for the other kinds still run.
    template <class Strategy>
    void expectRows(board_plugins::Choices<Strategy> BoardFamily::*kind, std::initializer_list<Row> rows)
    {
        for (const Row& row : rows) {
            // Asks the table directly, without property document or factory, so a failure here
            // points to the registered rows and not to how a board's keys are read.
            const std::shared_ptr<Strategy> made = families->make(kind, row.key, 0);
            ASSERT_NE(made, nullptr) << row.key;
            const Strategy& object = *made;
            // The exact dynamic type must match; a class derived from the expected one would fail
            // as well.
            EXPECT_EQ(std::type_index(typeid(object)), row.type) << row.key;
        }
    }

    // Held by the fixture and not installed as the global table, since the rows are read straight
    // from it.
    std::shared_ptr<const board_plugins::BoardPluginTable> families = libraryBoardPlugins();
};

// A new row in a library family needs a line in the matching list below to be covered: the helper
// checks the rows it is given and does not look for further ones in the table.
TEST_F(LibraryFamilies_Test, EveryKeyValueMakesItsClass)
{
    // Neighbouring keys share a beginning, so the full key has to decide: AiUpdate_7324_DLV makes
    // the 16-channel class and AiUpdate_7324_DLV_32 the 32-channel one, and AiUpdate_73xx_POWER
    // and its _V2 form also lead to different classes.
    expectRows(&BoardFamily::channelUpdaters, {
        {"AiUpdate_8652_DACC", typeid(paramupdateai::ChannelUpdateAI_8652_dACC)},
        {"AiUpdate_8652_DSTG", typeid(paramupdateai::ChannelUpdateAI_8652_dSTG)},
        {"AiUpdate_8652_V", typeid(paramupdateai::ChannelUpdateAI_8652_V)},
        {"AiUpdate_51xx_xxx_l1b", typeid(paramupdateai::ChannelUpdateAI_51xx_xxx_l1b)},
        {"AiUpdate_51xx_xxx", typeid(paramupdateai::ChannelUpdateAI_51xx_xxx)},
        {"AiUpdate_7324_DLV", typeid(paramupdateai::ChannelUpdateAI_7324_dV_16chn)},
        {"AiUpdate_7324_DLV_32", typeid(paramupdateai::ChannelUpdateAI_7324_dV_32chn)},
        {"AiUpdate_73xx_POWER", typeid(paramupdateai::ChannelUpdateAI_73xx_Power)},
        {"AiUpdate_73xx_POWER_V2", typeid(paramupdateai::ChannelUpdateAI_73xx_Power_V2)},
        {"AiUpdate_73xx_SUB", typeid(paramupdateai::ChannelUpdateAI_73xx_Sub)},
        {"AiUpdate_MULTI_S1", typeid(paramupdateai::ChannelUpdateAI_8652_MULTI_S1)},
        {"AiUpdate_MULTI_STD", typeid(paramupdateai::ChannelUpdateAI_8652_MULTI_STD)},
        {"AiUpdate_AVALON_DEV", typeid(paramupdateai::ChannelUpdateAI_Avalon_Dev)},
        {"AiUpdate_73xx_MULTI", typeid(paramupdateai::ChannelUpdateAI_HighSpeed_Multi)},
        {"AiUpdate_73xx_ACC", typeid(paramupdateai::ChannelUpdateAI_73XX_ACC)},
        {"AiUpdate_47xx_AO", typeid(paramupdateai::ChannelUpdateAI_47xx_AO)},
        {"AiUpdate_TIRVO", typeid(paramupdateai::ChannelUpdateAI_TIRVO)},
        {"AiUpdate_86xx_LV_ACC", typeid(paramupdateai::ChannelUpdateAI_86XX_LV_ACC)},
    });
    expectRows(&BoardFamily::adcEnUpdaters, {
        {"UpdateAdcEnTirvoUpdater", typeid(paramupdateai::UpdateAdcEnTirvoUpdater)},
    });
    expectRows(&BoardFamily::streamDataEnUpdaters, {
        {"StreamDataEn_47xx_AO", typeid(paramupdateai::UpdateStreamDataEn_47xx_AO_Reg)},
    });
    // The same key and class as in channelUpdaters above, but found through another strategy
    // interface. The 47xx_AO class serves three kinds, and each needs a row of its own, because a
    // lookup searches only the list it is given.
    expectRows(&BoardFamily::aoPatternUpdaters, {
        {"AiUpdate_47xx_AO", typeid(paramupdateai::ChannelUpdateAI_47xx_AO)},
    });
    expectRows(&BoardFamily::aoConstValueUpdaters, {
        {"AiUpdate_47xx_AO", typeid(paramupdateai::ChannelUpdateAI_47xx_AO)},
    });
    expectRows(&BoardFamily::arefUpdaters, {
        {"ARefUpdate_DACC", typeid(param_update_a_ref::QorinDAcc)},
        {"ARefUpdate_DSTG", typeid(param_update_a_ref::QorinDStg)},
        {"ARefUpdate_51XX", typeid(param_update_a_ref::Qorin51xx)},
        {"ARefUpdate_7324_DLV", typeid(param_update_a_ref::Qorin7324Family)},
        {"ARefUpdate_73xx_MULTI", typeid(param_update_a_ref::QorinHSMulti)},
        {"ARefUpdate_73xx_POWER", typeid(param_update_a_ref::Qorin73xxPowerFamily)},
        {"ARefUpdate_TIRVO", typeid(param_update_a_ref::UpdateARef_TIRVO)},
    });
    // Keyed by board type names, not by values of an updater key, which is why createCanUpdater
    // works for a board whose document has no updater keys. TAT_CTRL_V2 and TAT_CTRL_V2A need two
    // rows although they share one class.
    expectRows(&BoardFamily::canUpdaters, {
        {"TAT_7324_DLV", typeid(param_update_can::Qorin7324dV)},
        {"TAT_73XX_MULTI", typeid(param_update_can::QorinHighSpeedMulti)},
        {"TAT_8652_MULTI", typeid(param_update_can::Qorin8652Multi)},
        {"TAT_CAN", typeid(param_update_can::QorinCan)},
        {"TAT_CTRL_V2", typeid(param_update_can::ChassisController2)},
        {"TAT_CTRL_V2A", typeid(param_update_can::ChassisController2)},
        {"TAT_PELTRA", typeid(param_update_can::Tirvo86XX)},
        {"TAT_CAN_FD", typeid(param_update_can::QorinCanFD)},
    });
    // There is no row for the base access: CalAccessBase comes from createCalAccess when the
    // lookup finds nothing, so asking the table itself for such a key is not part of this list.
    expectRows(&BoardFamily::calAccesses, {
        {"Cal_73XX_POWER", typeid(cal::CalAccess_73xxPower)},
        {"Cal_73XX_MULTI", typeid(cal::CalAccess_HighSpeedMulti)},
        {"Cal_86XX_LV_ACC", typeid(cal::CalAccess_86xx_LV_ACC)},
        {"Cal_47XX_AO", typeid(cal::CalAccess_47xxAO)},
    });
    expectRows(&BoardFamily::cntUpdaters, {
        {"CntUpdate_7324_DLV", typeid(param_update_cnt::ChannelUpdateCnt7324dLV)},
        {"CntUpdate_73xx_MULTI", typeid(param_update_cnt::ChannelUpdateCntHSMulti)},
        {"CntUpdate_86XX_LV_ACC", typeid(param_update_cnt::ChannelUpdateCnt_86XX_LV_ACC)},
        {"CntUpdate_CC2", typeid(param_update_cnt::ChannelUpdateCntCC2)},
    });
    expectRows(&BoardFamily::diUpdaters, {
        {"DiUpdate_7324_DLV", typeid(paramupdatedi::UpdateDI_7324_dV)},
        {"DiUpdate_47xx_AO", typeid(paramupdatedi::UpdateDI_47xx_ao)},
        {"DiUpdate_TIRVO", typeid(paramupdatedi::UpdateDI_TIRVO)},
        {"DiUpdate_73xx_ACC", typeid(paramupdatedi::UpdateDI_73xx_ACC)},
        {"DiUpdate_CANFD", typeid(paramupdatedi::UpdateDI_CANFD)},
        {"DiUpdate_86xx_LV_ACC", typeid(paramupdatedi::UpdateDI_86xx_LV_ACC)},
    });
    expectRows(&BoardFamily::idLedUpdaters, {
        {"IdLed_DI39", typeid(idled_board::IDLEDUpdate_DIO3900)},
        {"IdLed_7324_DLV", typeid(idled_board::IDLEDUpdate_7324_Family)},
        {"IdLed_8652_MULTI", typeid(idled_board::IDLEDUpdate_MULTI8652)},
    });
    // These rows use board type names as keys too, like the CAN updaters.
    expectRows(&BoardFamily::discretAccesses, {
        {"TAT_47XX_AO", typeid(discret::DiscretQorinAO)},
        {"TAT_PELTRA", typeid(discret::DiscretTirvo)},
    });
    expectRows(&BoardFamily::tedsAccesses, {
        {"Teds_5138", typeid(teds::TEDSHWAccess_5138lv)},
        {"Teds_73XX_MULTI", typeid(teds::TEDSHWAccess_hsmulti)},
        {"Teds_73XX_POWER", typeid(teds::TEDSHWAccess_73xxpower)},
        {"Teds_73XX_SUB", typeid(teds::TEDSHWAccess_73xx_sub)},
        {"Teds_8652_DACC", typeid(teds::TEDSHWAccess_8652dacc)},
        {"Teds_8652_DSTG", typeid(teds::TEDSHWAccess_8652dstg)},
        {"Teds_8652_MULTI", typeid(teds::TEDSHWAccess_8652multi)},
        {"Teds_86XX_LV_ACC", typeid(teds::TEDSHWAccess_86xx_LV_ACC)},
        {"Teds_KM43D", typeid(teds::TEDSHWAccess_KM43D)},
        {"Teds_Tirvo", typeid(teds::TEDSHWAccess_Tirvo)},
    });
    // The form of the key belongs to the kind: the same board family is "tirvo" here, "TIRVO" for
    // the I2C access and "Teds_Tirvo" for TEDS, so a key cannot be carried over from one list to
    // another.
    expectRows(&BoardFamily::startStopAcqs, {
        {"tirvo", typeid(qorin::StartStopAcqTirvo)},
    });
    expectRows(&BoardFamily::timingUpdaters, {
        {"TimingUpdate_PELTRA", typeid(param_update_timing::UpdateTimingPeltra)},
        {"TimingUpdate_CC2", typeid(param_update_timing::UpdateTimingCC2)},
    });
    expectRows(&BoardFamily::i2cAccesses, {
        {"TIRVO", typeid(i2c::I2CAccessTirvo)},
    });
}

} // namespace library_board_families_test
