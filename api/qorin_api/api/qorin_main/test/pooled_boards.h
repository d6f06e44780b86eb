#pragma once

// Simulated boards of one model started on the library's pool, whose threads initialise them at
// the same time.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/qorin_board_type.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <string>

namespace driver_test {

// Starts the driver on `boards` boards of the model and a pool of `poolSize` threads: every board
// of `type`, its initialisation answered 0.
inline void startPooledBoards(int boards, int poolSize, const std::string& baseModel, const std::string& featureSet,
                              QorinBoardType type)
{
    DriverEnvironment::simulatePooledBoards(boards, poolSize, baseModel, featureSet);
    int count = 0;
    ASSERT_EQ(KaLoDriverInit(&count), ERR_NONE);
    ASSERT_EQ(count, -boards);
    for (int board = 0; board < boards; ++board) {
        SCOPED_TRACE(board);
        const QorinBoard& qorinBoard = *QorinBoardMgr::instance()->getBoard(board);
        EXPECT_EQ(qorinBoard.getBoardType(), type);
        EXPECT_EQ(qorinBoard.getOpenResult(), ERR_NONE) << "its initialisation answered 0";
    }
}

} // namespace driver_test
