/*
 * Polls the board under test and releases all it reports as available, until no board of the run
 * has a data callback set. Silence, a nonzero result from the query or the release, and the run's
 * time limit end it early, each through endBoard. Pauses and deadlines use the same exchangeable
 * clock, so both follow one time base.
 */
#include "qorin_api/top_level_api/services/background/perform_data_acq.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/services/background/background_task.h"
#include "qorin_api/top_level_api/services/param_int/int_dispatch.h"
#include "qorin_api/units/configurable_sleep.h"

#include <atomic>
#include <vector>

namespace perform_data_acq {

constexpr int kBufferAvailNoSample = 37;
constexpr int kBufferFreeNoSample = 39;
constexpr uint32_t kPollMs = 33;
constexpr std::chrono::seconds kSilenceLimit {2};

class SteadyDataAcqClock final : public IfDataAcqClock {
public:
    std::chrono::steady_clock::time_point now() override { return std::chrono::steady_clock::now(); }
    void pause(uint32_t milliseconds) override { configurableSleep(milliseconds, false); }
};

SteadyDataAcqClock steadyClock;
// A plain pointer without ownership: an installed clock must outlive its use, and PerformDataAcq
// keeps one reference for its whole run.
std::atomic<IfDataAcqClock*> installedClock {&steadyClock};

IfDataAcqClock& dataAcqClock()
{
    return *installedClock.load(std::memory_order_acquire);
}

// The task is ended first, so the run's clean-up finds the data callback already cleared.
void endBoard(const DataAcqRun& run, int nBoardNo, int error)
{
    BackGroundAcquisitionError(nBoardNo, error);
    if (run.terminate != nullptr)
        run.terminate(run.terminateContext, nBoardNo);
}

} // namespace perform_data_acq

using namespace perform_data_acq;

IfDataAcqClock* setDataAcqClock(IfDataAcqClock* clock)
{
    // The built-in clock is answered as nullptr, so passing the answer back in restores the former
    // state.
    IfDataAcqClock* previous = installedClock.exchange(clock != nullptr ? clock : &steadyClock);
    return previous == &steadyClock ? nullptr : previous;
}

std::chrono::milliseconds absoluteDataAcqLimit(std::chrono::milliseconds estimate)
{
    // An estimate of 5 s gives 2 * 5 + 10 = 20 s.
    return estimate * 2 + std::chrono::seconds(10);
}

int PerformDataAcq(int nBoardNo, const DataAcqRun& run)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {},", nBoardNo);
    // A copy taken once: a board detached during the run stays listed and counts as idle when its
    // callback is gone.
    std::vector<int> boards = QorinBoardMgr::instance()->getBoard(nBoardNo)->getBackgroundTask().otherBoards();
    boards.push_back(nBoardNo);
    IfDataAcqClock& timeBase = dataAcqClock();
    const auto start = timeBase.now();
    auto deadline = start + kSilenceLimit;
    for (;;) {
        if (otherBoardsIdle(boards))
            return 0;
        if (run.limit.count() > 0 && timeBase.now() - start >= run.limit) {
            QORIN_LOG_ERROR("Bd: {} the run exceeded its limit of {} ms", nBoardNo, run.limit.count());
            // Tested again for each board, since ending one runs callbacks that may have ended the
            // next.
            for (const int board : boards)
                if (QorinBoardMgr::instance()->getBoard(board)->getBackgroundTask().freeSamplesHandler() != nullptr)
                    endBoard(run, board, ERR_TIMEOUT);
            return 0;
        }
        timeBase.pause(kPollMs);
        int available = 0;
        int result = InternalGetParam_i32(nBoardNo, kBufferAvailNoSample, &available);
        if (result == 0 && available == 0) {
            QORIN_LOG_DEBUG("No Samples There: Bd: {}", nBoardNo);
            if (timeBase.now() >= deadline) {
                endBoard(run, nBoardNo, ERR_BUFFER_NO_AVAIL_DATA);
                return 0;
            }
            continue;
        }
        if (result == 0) {
            // Each poll that finds scans restarts the silence window, so the 2 s do not count from
            // the run's start.
            deadline = timeBase.now() + kSilenceLimit;
            result = InternalSetParam_i32(nBoardNo, kBufferFreeNoSample, available, true);
            if (result == 0)
                continue;
        }
        logNonZero(qorinTraceScope, result);
        endBoard(run, nBoardNo, result);
        return 0;
    }
}
