/*
 * Gives each test a fresh board manager whose property handlers read and write a SettingsStore
 * instead of a device. A test picks the property document with setProperties, fills settings with
 * values or refusals, runs the code and then inspects the recorded reads and writes.
 */
#pragma once

// A board manager with board 0 (and 3, 128) available, a property document of the test's
// choice, and the acquisition (AcqProp) and AI channel targets served by the settings store.

#include "qorin_api/model/config/qorin_config.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/services/board_config/test/config_store.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>

namespace board_config_test {

class ConfigFixture : public ::testing::Test {
protected:
    // The members are constructed before this body runs, so the device table and handler rows are
    // in place when the manager is created.
    ConfigFixture()
    {
        store = &settings;
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 4;
        for (int board : {0, 1, 2, 3, 128}) {
            table.record(board).m_acq_prop_used = 1;
            table.record(board).m_opened = 1;
            table[board].ai = 2;
        }
        QorinConfig::instance().setValue("xml/configresultdocumentverbose", "false");
    }
    ~ConfigFixture() override
    {
        // The configuration instance outlives the test; a verbose setting left on would change the
        // next test's result documents.
        QorinConfig::instance().setValue("xml/configresultdocumentverbose", "false");
        QorinBoardMgr::DestroyInstance();
        store = nullptr;
    }

    static QorinBoard& board(int n) { return *QorinBoardMgr::instance()->getBoard(n); }
    static void setProperties(int n, const std::string& xml)
    {
        // A failed ASSERT_TRUE leaves this helper alone: the board keeps its former property
        // document and the calling test goes on.
        auto document = std::make_shared<pugi::xml_document>();
        ASSERT_TRUE(document->load_string(xml.c_str())) << xml;
        board(n).setPropertyDoc(document);
    }
    static void setVerbose(bool verbose)
    {
        QorinConfig::instance().setValue("xml/configresultdocumentverbose", verbose ? "true" : "false");
    }

    log_test::LogEnvironment logs;
    qn_testing::ScopedDeviceTable table;
    SettingsStore settings;
    ScopedPropHandlerTable acqRows {36, kStoreRows};
    ScopedPropHandlerTable aiRows {2, kStoreRows};
    ScopedPropHandlerTable diRows {8, kStoreRows};
    ScopedPropHandlerTable boardCntRows {9, kStoreRows};
};

} // namespace board_config_test
