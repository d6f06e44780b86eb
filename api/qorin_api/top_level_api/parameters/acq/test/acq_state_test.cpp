#include "qorin_api/top_level_api/parameters/acq/acq_state.h"

#include "acq_test_fixture.h"
#include "qorin_api/testing/fake_start_stop_acq.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace acq_state_test {

TEST(AcqState_Get, TranslatesTheBackendsState)
{
    acq_test::AcqBoardTree board;
    auto backend = std::make_shared<qn_testing::FakeStartStopAcq>();
    qn_testing::installStartStopAcq(board.board(), backend);
    struct Case {
        int backendState;
        int state;
    };
    for (const Case c : {Case {0, 0}, Case {1, 1}, Case {2, -1}, Case {3, 3}, Case {-1, -1}, Case {7, -1}}) {
        backend->state = c.backendState;
        EXPECT_EQ(GetAcqState(0), c.state) << c.backendState;
    }
    EXPECT_EQ(backend->lastBoard, 0);
    EXPECT_EQ(backend->calls, 6);
}

TEST(AcqState_Get, WithoutBackendOrBoard)
{
    acq_test::AcqBoardTree board;
    qn_testing::installStartStopAcq(board.board(), nullptr);
    EXPECT_EQ(GetAcqState(0), -1);
    EXPECT_EQ(GetAcqState(200), -1) << "a number past the boards reaches the empty board";
}

TEST(AcqState_Get, NeedsTheBoardManager)
{
    EXPECT_THROW(GetAcqState(0), std::runtime_error);
}

} // namespace acq_state_test
