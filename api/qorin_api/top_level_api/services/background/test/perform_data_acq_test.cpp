/*
 * Runs PerformDataAcq against a simulated device layer and a clock that moves only when the loop
 * pauses, so limits of seconds are tested without real waiting. A test arms a CountingTask on a
 * board's background record and, where needed, scripts arriving samples in the clock's pause hook.
 * The loop then queries and releases samples through ScannedBoards, and each counted release
 * brings the task nearer to disarming itself. A run that ends in failure is seen through the error
 * callback and through Terminations, not through the return value, which stays 0.
 */
#include "qorin_api/top_level_api/services/background/perform_data_acq.h"

#include "qorin_api/testing/acq_board_fixture.h"
#include "qorin_api/top_level_api/services/background/avg_data_acq.h"
#include "qorin_api/top_level_api/services/background/background_task.h"
#include "qorin_api/top_level_api/services/cmd_functions/buffer_commands.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <thread>
#include <vector>

namespace perform_data_acq_test {

using namespace std::chrono_literals;

// A monotonic clock that moves only by the driver's pauses; each pause first lets the test
// script what the boards deliver at that moment.
class SteppedClock final : public IfDataAcqClock {
public:
    // The clock in use is process-wide, so the one it replaces is kept and put back on
    // destruction. Copying is deleted because a copy would restore the previous clock a second
    // time.
    SteppedClock() : previous_(setDataAcqClock(this)) {}
    ~SteppedClock() override { setDataAcqClock(previous_); }
    SteppedClock(const SteppedClock&) = delete;
    SteppedClock& operator=(const SteppedClock&) = delete;

    std::chrono::steady_clock::time_point now() override { return start + elapsed; }
    // Time moves before the hook runs, so the hook is given the time at the end of the pause.
    void pause(uint32_t milliseconds) override
    {
        ++pauses;
        elapsed += std::chrono::milliseconds(milliseconds);
        if (onPause)
            onPause(elapsed);
    }

    const std::chrono::steady_clock::time_point start {};
    std::chrono::milliseconds elapsed {0};
    int pauses = 0;
    std::function<void(std::chrono::milliseconds)> onPause;

private:
    IfDataAcqClock* previous_;
};

// Boards whose available scans the test sets per board; releases take them away.
class ScannedBoards final : public qn_testing::RecordingDeviceBackend {
public:
    // Device calls carry only a handle, so the board number is looked up from this map; at()
    // throws on a handle that was not registered here.
    ScannedBoards(qn_testing::AcqBoardFixture& fx, int boards) : RecordingDeviceBackend(DevGetBackendMode())
    {
        for (int n = 0; n < boards; ++n)
            boardOfHandle_[fx.handle(n)] = n;
    }
    // The base call comes first to record the query, then its count is replaced by the scripted
    // one. A board without an entry reads as 0.
    uint32_t getAvailSampleCount(void* h, int bs, uint32_t* count) override
    {
        RecordingDeviceBackend::getAvailSampleCount(h, bs, count);
        *count = available[boardOfHandle_.at(h)];
        return 512;
    }
    // The count must not exceed what is available, since the unsigned subtraction would wrap.
    uint32_t setFreeSampleCount(void* h, int bs, uint32_t count) override
    {
        RecordingDeviceBackend::setFreeSampleCount(h, bs, count);
        const int board = boardOfHandle_.at(h);
        available[board] -= count;
        released[board] += count;
        return 512;
    }

    std::map<int, uint32_t> available;
    std::map<int, uint32_t> released;

private:
    std::map<void*, int> boardOfHandle_;
};

// A task that averages nothing and ends itself after a number of releases with samples. Its
// record holds one channel that never finishes, so the release never calls a processing step.
struct CountingTask : AVGDATAACQ {
    CountingTask(int boardNo, int toEnd) : board(boardNo), releasesToEnd(toEnd)
    {
        mapChannels["AI0"].vEntries.emplace_back("AI0", Analog, 0, 0, 24);
        mapChannels["AI0"].nMeasTarget = 1;
    }
    // The context is cast back to AVGDATAACQ first because arm() stored that base pointer in the
    // void pointer. A release of 0 samples does not count. With releasesToEnd at 2, the second
    // release with samples clears the handler, which makes the board idle and lets the run end.
    static int onRelease(int64_t count, void* context)
    {
        auto& self = static_cast<CountingTask&>(*static_cast<AVGDATAACQ*>(context));
        if (count > 0 && ++self.releases >= self.releasesToEnd)
            QorinBoardMgr::instance()->getBoard(self.board)->getBackgroundTask().setFreeSamplesHandler(nullptr);
        return 0;
    }
    // The record keeps a plain pointer to this object, so the object must outlive its time as the
    // armed task.
    void arm()
    {
        BackgroundTaskRecord& task = QorinBoardMgr::instance()->getBoard(board)->getBackgroundTask();
        task.setFreeSamplesHandler(&CountingTask::onRelease);
        task.handlerContext = static_cast<AVGDATAACQ*>(this);
    }
    int board = 0;
    int releasesToEnd = 1;
    int releases = 0;
};

struct Terminations {
    static void terminate(void* context, int board) { static_cast<Terminations*>(context)->boards.push_back(board); }
    // The returned run points at this object. A limit of 0 is no immediate deadline: the test with
    // a delivery every second runs for 8 seconds with it.
    DataAcqRun run(std::chrono::milliseconds limit = 0ms) { return {&Terminations::terminate, this, limit}; }
    std::vector<int> boards;
};

class PerformDataAcqRun : public ::testing::Test {
protected:
    explicit PerformDataAcqRun(int boards = 1) : fx(boards), scans(fx, boards) {}
    BackgroundTaskRecord& task(int n) { return fx.board(n)->getBackgroundTask(); }

    // The declaration order matters: scans asks fx for its handles while being constructed, and
    // must be destroyed before fx.
    qn_testing::AcqBoardFixture fx;
    ScannedBoards scans;
    SteppedClock clock;
    Terminations terminations;
};

class PerformDataAcqTwoBoards : public PerformDataAcqRun {
protected:
    PerformDataAcqTwoBoards() : PerformDataAcqRun(2) {}
};

// Nothing is scripted, so the available count stays 0 throughout. The end may overshoot 2000 ms
// because time moves in whole pauses, hence the window up to 2066 ms.
TEST_F(PerformDataAcqRun, ASilentBoardEndsAfterTwoSecondsWithNoAvailableData)
{
    CountingTask counting {0, 1};
    counting.arm();
    fx.backgroundErrors.arm(0);
    EXPECT_EQ(PerformDataAcq(0, terminations.run()), 0);
    EXPECT_GE(clock.elapsed, 2000ms);
    EXPECT_LT(clock.elapsed, 2033ms + 33ms);
    EXPECT_EQ(fx.backgroundErrors.errors(), (std::vector<std::pair<int, int>> {{0, ERR_BUFFER_NO_AVAIL_DATA}}));
    EXPECT_EQ(task(0).freeSamplesHandler(), nullptr);
    EXPECT_EQ(task(0).error, ERR_BUFFER_NO_AVAIL_DATA);
    EXPECT_EQ(terminations.boards, std::vector<int> {0});
}

TEST_F(PerformDataAcqRun, SamplesEverySecondKeepTheBoardAlive)
{
    CountingTask counting {0, 8};
    counting.arm();
    fx.backgroundErrors.arm(0);
    // The due time advances by a fixed second and not from the current time, so overshoot does not
    // add up. Eight deliveries of 10 samples give 80 released, the last one due at 8000 ms, and no
    // gap reaches the two-second silence limit.
    std::chrono::milliseconds nextDelivery = 1000ms;
    clock.onPause = [&](std::chrono::milliseconds now) {
        if (now >= nextDelivery) {
            scans.available[0] = 10;
            nextDelivery += 1000ms;
        }
    };
    EXPECT_EQ(PerformDataAcq(0, terminations.run()), 0);
    EXPECT_EQ(counting.releases, 8);
    EXPECT_GE(clock.elapsed, 8000ms);
    EXPECT_EQ(scans.released[0], 80U);
    EXPECT_TRUE(fx.backgroundErrors.errors().empty());
    EXPECT_TRUE(terminations.boards.empty());
}

TEST_F(PerformDataAcqRun, AFailingCountEndsTheBoardWithThatResult)
{
    CountingTask counting {0, 1};
    counting.arm();
    fx.backgroundErrors.arm(0);
    fx.record(0).m_opened = 0; // the count query fails the board check
    EXPECT_EQ(PerformDataAcq(0, terminations.run()), 0);
    EXPECT_EQ(fx.backgroundErrors.errors(), (std::vector<std::pair<int, int>> {{0, ERR_BOARD_NOT_OPEN}}));
    EXPECT_EQ(terminations.boards, std::vector<int> {0});
    // One pause shows that a failing query ends the run without a retry or a wait for the silence
    // limit.
    EXPECT_EQ(clock.pauses, 1);
}

TEST_F(PerformDataAcqRun, AnIdleBoardReturnsAtOnceAndTheErrorCallbackRunsOnce)
{
    EXPECT_EQ(PerformDataAcq(0), 0);
    EXPECT_EQ(clock.pauses, 0);
    EXPECT_TRUE(scans.calls().empty());

    CountingTask counting {0, 1};
    counting.arm();
    fx.backgroundErrors.arm(0);
    EXPECT_EQ(BackGroundAcquisitionError(0, ERR_TIMEOUT), 0);
    // The first error has already ended the task, so this second one neither reaches the callback
    // nor replaces the stored ERR_TIMEOUT.
    EXPECT_EQ(BackGroundAcquisitionError(0, ERR_INTERNAL_ERROR), 0);
    EXPECT_EQ(fx.backgroundErrors.errors(), (std::vector<std::pair<int, int>> {{0, ERR_TIMEOUT}}));
    EXPECT_EQ(task(0).error, ERR_TIMEOUT);

    // The error callback stays armed after a normal end and runs at the next failure.
    task(0).setFreeSamplesHandler(nullptr);
    fx.backgroundErrors.arm(0);
    EXPECT_EQ(BackGroundAcquisitionError(0, ERR_BUFFER_OVERWRITE), 0);
    EXPECT_EQ(fx.backgroundErrors.errors().back(), (std::pair<int, int> {0, ERR_BUFFER_OVERWRITE}));
    // No task was armed at this failure, so the callback runs but the record keeps its earlier
    // error.
    EXPECT_EQ(task(0).error, ERR_TIMEOUT);
}

TEST_F(PerformDataAcqTwoBoards, ReleasesOfTheFirstDrainTheSecondUntilBothAreIdle)
{
    CountingTask first {0, 5};
    CountingTask second {1, 2};
    first.arm();
    second.arm();
    task(0).setOtherBoards({1});
    // Each pause brings 4 samples to board 0 and 3 to board 1. Five releases give 5 * 4 = 20 on
    // the first, while the second disarms itself after 2 * 3 = 6 and is left undrained from then
    // on.
    clock.onPause = [&](std::chrono::milliseconds) {
        scans.available[0] += 4;
        scans.available[1] += 3;
    };
    EXPECT_EQ(PerformDataAcq(0, terminations.run()), 0);
    EXPECT_EQ(first.releases, 5);
    EXPECT_EQ(second.releases, 2);
    EXPECT_EQ(scans.released[0], 20U);
    EXPECT_EQ(scans.released[1], 6U); // drained only while it was armed
    EXPECT_TRUE(task(0).otherBoards().empty());
    EXPECT_TRUE(otherBoardsIdle({0, 1}));
    EXPECT_TRUE(terminations.boards.empty());
}

TEST_F(PerformDataAcqTwoBoards, AnUnarmedMasterWithArmedOthersEndsAtTheAbsoluteLimit)
{
    // The target of 1000 releases is out of reach, so the task cannot end itself and only the
    // limit can stop the run.
    CountingTask second {1, 1000};
    second.arm();
    task(0).setOtherBoards({1});
    fx.backgroundErrors.arm(1);
    clock.onPause = [&](std::chrono::milliseconds) {
        scans.available[0] += 4;
        scans.available[1] += 4;
    };
    const std::chrono::milliseconds limit = absoluteDataAcqLimit(1500ms);
    EXPECT_EQ(limit, 13000ms);
    EXPECT_EQ(PerformDataAcq(0, terminations.run(limit)), 0);
    EXPECT_GE(clock.elapsed, limit);
    EXPECT_LT(clock.elapsed, limit + 34ms);
    // The timeout is reported for board 1, which holds the armed task, and not for the master on
    // which the run was started.
    EXPECT_EQ(fx.backgroundErrors.errors(), (std::vector<std::pair<int, int>> {{1, ERR_TIMEOUT}}));
    EXPECT_EQ(terminations.boards, std::vector<int> {1});
    EXPECT_EQ(second.releases, 0); // the master's hook never ran: nothing drained it
    task(0).setOtherBoards({});
}

TEST_F(PerformDataAcqTwoBoards, TheLockGateSeesTheArmedTaskWhileTheRunProceeds)
{
    CountingTask first {0, 40};
    first.arm();
    std::atomic<bool> done {false};
    BackgroundTaskRecord& watched = task(0);
    // The lock gate asks from other threads without the API mutex.
    std::thread gate([&] {
        while (!done.load())
            (void)watched.hasPendingWork();
    });
    // The yield gives the polling thread a chance to run between two steps of the loop, so that
    // its reads overlap the run.
    clock.onPause = [&](std::chrono::milliseconds) {
        scans.available[0] += 2;
        std::this_thread::yield();
    };
    EXPECT_EQ(PerformDataAcq(0, terminations.run()), 0);
    // The flag must be set before join(), or the polling thread would never leave its loop. The
    // checks before this point must not return early, because destroying a thread that is still
    // joinable ends the process.
    done = true;
    gate.join();
    EXPECT_EQ(first.releases, 40);
    EXPECT_FALSE(watched.hasPendingWork());
}

} // namespace perform_data_acq_test
