#pragma once

// Three available boards with their board manager and enclosure manager, the board information
// tables installed, every data directory in a temporary directory; the text calls as a client
// makes them.

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/services/board_info/board_info_tables.h"
#include "qorin_api/top_level_api/services/board_info/scan_descriptor_targets.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace board_info_test {

class BoardInfoFixture : public ::testing::Test {
protected:
    BoardInfoFixture()
    {
        QorinBoardMgr::CreateInstance();
        QorinEnclosureMgr::CreateInstance()->setEnclosureCount(1);
        deviceTable().count = 3;
        for (int board = 0; board < 3; ++board) {
            table.record(board).m_acq_prop_used = 1;
            table.record(board).m_opened = 1;
        }
        install(14, boardInfoPropTable());
        for (int32_t type = 17; type <= 21; ++type)
            install(type, boardFeaturePropTable(type));
        install(26, systemPathPropTable());
        for (const int32_t type : {55, 56, 58, 59, 60, 62, 63, 67})
            install(type, listingPropTable(type));
        install(57, deviceEepromPropTable());
        for (const int32_t type : {64, 65})
            install(type, virtualTargetPropTable(type));
    }
    ~BoardInfoFixture() override
    {
        tables_.clear();
        QorinEnclosureMgr::DestroyInstance();
        QorinBoardMgr::DestroyInstance();
    }

    void install(int32_t type, PropHandlerTable rows) { tables_.push_back(std::make_unique<ScopedPropHandlerTable>(type, rows)); }

    static QorinBoard& board(int n) { return *QorinBoardMgr::instance()->getBoard(n); }

    // GET through the parameter core; the caller's text comes in as `incoming`.
    static int get(const std::string& target, const std::string& item, std::string& out,
                   const std::string& incoming = "")
    {
        out = incoming;
        return InternalGetParamStruct_str(target, item, out);
    }
    static std::string text(const std::string& target, const std::string& item)
    {
        std::string out;
        EXPECT_EQ(get(target, item, out), 0) << target << " " << item;
        return out;
    }
    static int set(const std::string& target, const std::string& item, const std::string& value)
    {
        return InternalSetParamStruct_str(target, item, value);
    }

    log_test::LogEnvironment logs;
    qn_testing::ScopedDeviceTable table;

private:
    std::vector<std::unique_ptr<ScopedPropHandlerTable>> tables_;
};

} // namespace board_info_test
