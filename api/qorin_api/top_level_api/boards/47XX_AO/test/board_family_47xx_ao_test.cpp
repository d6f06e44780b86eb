/*
 * Checks that a board configured by property keys gets the 47XX analog-output classes from the
 * general factories. The fixture installs the family's plugin row, loads a property document into
 * board 3 and lets the board set itself up from it. The tests then ask the factories for objects
 * and identify their concrete classes by dynamic_cast. No register or I2C traffic is checked here.
 */
#include "qorin_api/top_level_api/boards/47XX_AO/board_family_47xx_ao.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/testing/board_plugin_table.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/boards/47XX_AO/cal_access_47xx_ao.h"
#include "qorin_api/top_level_api/boards/47XX_AO/discret_access_qorin_ao.h"
#include "qorin_api/top_level_api/boards/47XX_AO/paramupdateai_47xx_ao.h"
#include "qorin_api/top_level_api/boards/47XX_AO/paramupdatedi_47xx_ao.h"
#include "qorin_api/top_level_api/boards/47XX_AO/update_stream_data_en_47xx_ao_reg.h"
#include "qorin_api/top_level_api/cal/cal_access_factory.h"
#include "qorin_api/top_level_api/update_ai/ai_updater_factories.h"
#include "qorin_api/top_level_api/update_di/discret_common.h"
#include "qorin_api/top_level_api/update_di/update_di_factory.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace board_family_47xx_ao_test {

using paramupdateai::ChannelUpdateAI_47xx_AO;

// Board 3 with the family's keys, the family's row installed.
class Ao47xxFamily : public ::testing::Test {
protected:
    // The members are built before this body runs, so the device table and the family's row are in
    // place when the board is set up.
    Ao47xxFamily()
    {
        QorinBoardMgr::CreateInstance();
        // Four devices make 3 the highest valid board number.
        deviceTable().count = 4;
        auto doc = std::make_shared<pugi::xml_document>();
        // The archetype supplies the board type that the DI and discrete tests rely on; the keys
        // under BoardSetup name the calibration, AI, stream-enable and DI classes.
        doc->load_string("<Properties><Key2Name><KEY><InternalId><Archetype>TAT_47XX_AO</Archetype></InternalId></KEY>"
                         "</Key2Name><BoardSetup><BaseBoard><CalAccessType>cal_47xx_ao</CalAccessType><Updater>"
                         "<AiUpdateType>AIUPDATE_47xx_AO</AiUpdateType>"
                         "<StreamDataEnUpdateType>StreamDataEn_47xx_AO</StreamDataEnUpdateType>"
                         "<DiUpdateType>diupdate_47xx_ao</DiUpdateType>"
                         "</Updater></BaseBoard></BoardSetup></Properties>");
        QorinBoard& board = *QorinBoardMgr::instance()->getBoard(3);
        board.setPropertyDoc(doc);
        // Must follow setPropertyDoc, as it reads the keys from that document.
        board.setupFromPropertyDoc();
    }
    // The manager goes first; the plugin row and the device table, being members, are destroyed
    // after this body.
    ~Ao47xxFamily() override { QorinBoardMgr::DestroyInstance(); }

    qn_testing::ScopedDeviceTable table;
    qn_testing::ScopedBoardPlugins plugins {{board_47xx_ao::boardFamily()}};
};

TEST_F(Ao47xxFamily, TheFactoriesFindItsClassesByTheBoardsKeys)
{
    const auto channels = createChannelUpdateAI(3);
    const auto patterns = createUpdateAOPattern(3);
    const auto constants = createUpdateAoConstValue(3);
    ASSERT_NE(dynamic_cast<ChannelUpdateAI_47xx_AO*>(channels.get()), nullptr);
    EXPECT_EQ(channels->getBoardNo(), 3);
    // Casting the results to one class makes their addresses comparable; all three objects are
    // still alive, so different addresses mean different instances.
    const auto* patternObject = dynamic_cast<ChannelUpdateAI_47xx_AO*>(patterns.get());
    const auto* constantObject = dynamic_cast<ChannelUpdateAI_47xx_AO*>(constants.get());
    ASSERT_NE(patternObject, nullptr);
    ASSERT_NE(constantObject, nullptr);
    EXPECT_NE(patternObject, channels.get()) << "each view its own instance";
    EXPECT_NE(patternObject, constantObject);
    // A board number beyond the table yields null instead of an object.
    EXPECT_EQ(createUpdateAOPattern(129), nullptr);
    EXPECT_NE(dynamic_cast<paramupdateai::UpdateStreamDataEn_47xx_AO_Reg*>(createUpdateStreamDataEn(3).get()), nullptr);
    EXPECT_NE(dynamic_cast<cal::CalAccess_47xxAO*>(createCalAccess(3).get()), nullptr);
}

TEST_F(Ao47xxFamily, ItsRoutinesAndIoClassesAreRegistered)
{
    const auto& registry = *board_plugins::installedBoardPlugins();
    EXPECT_TRUE(registry.routine(&board_plugins::BoardFamily::initSequences, "initQorin_47xx_AO"));
    // Fatal, because the lookups below depend on the type taken from the archetype.
    ASSERT_EQ(QorinBoardMgr::instance()->getBoard(3)->getBoardType(), TAT_47XX_AO);
    EXPECT_NE(dynamic_cast<discret::DiscretQorinAO*>(createDiscretAccess(3).get()), nullptr);
    const auto di = createUpdateDI(3);
    EXPECT_NE(dynamic_cast<paramupdatedi::UpdateDI_47xx_ao*>(di.get()), nullptr);
    // The first updater is still held here, so the second cannot reuse its address and pass for
    // the same object.
    EXPECT_NE(di, createUpdateDI(3)) << "a new one each time";
}

} // namespace board_family_47xx_ao_test
