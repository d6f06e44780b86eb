#pragma once

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/testing/scoped_device_table.h"

#include <cstdint>

namespace fuzz {

// A board manager over a fresh device table of `count` boards, for one input: what a harness
// sets up on the boards goes with it.
class ScopedBoards {
public:
    explicit ScopedBoards(int32_t count)
    {
        QorinBoardMgr::CreateInstance();
        deviceTable().count = count;
    }
    ~ScopedBoards() { QorinBoardMgr::DestroyInstance(); }
    ScopedBoards(const ScopedBoards&) = delete;
    ScopedBoards& operator=(const ScopedBoards&) = delete;

    static QorinBoard& board(int n) { return *QorinBoardMgr::instance()->getBoard(n); }
    QorinDeviceRecord& record(int n) { return table_.record(n); }

private:
    qn_testing::ScopedDeviceTable table_; // before the board manager, after it at the end
};

} // namespace fuzz
