#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"

#include "qorin_api/testing/scoped_device_table.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace qorin_board_mgr_threads_test {

// Lookups come from every thread (the board initialisation tasks among them) while the table
// stands still; the first of them may be the one that makes the shared empty board.
TEST(QorinBoardMgrThreads, LookupsFromManyThreadsAgree)
{
    qn_testing::ScopedDeviceTable table;
    QorinBoardMgr* mgr = QorinBoardMgr::CreateInstance();
    deviceTable().count = 4;
    std::vector<std::thread> threads;
    std::vector<QorinBoard*> empties(8);
    std::vector<int> valid(8);
    for (size_t t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            empties[t] = mgr->getBoard(200 + static_cast<int>(t));
            for (int n = -2; n < 10; ++n)
                valid[t] += mgr->isValidBoard(n) && mgr->getBoard(n)->getBoardNo() == n ? 1 : 0;
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (size_t t = 0; t < 8; ++t) {
        EXPECT_EQ(empties[t], empties[0]);
        EXPECT_EQ(valid[t], 4);
    }
    QorinBoardMgr::DestroyInstance();
}

} // namespace qorin_board_mgr_threads_test
