#pragma once

// The background measurement driver: keeps releasing the scans of the board under test, whose
// release hook averages them and drains the boards acquiring with it, until every board of
// the run has ended its background task. Runs on the thread of the API call that holds the
// global API mutex.

#include <chrono>
#include <cstdint>

// The time base of the driver: monotonic now and the pause between two polls. Tests install
// their own; the default is the steady clock and configurableSleep.
class IfDataAcqClock {
public:
    virtual ~IfDataAcqClock() = default;
    virtual std::chrono::steady_clock::time_point now() = 0;
    virtual void pause(uint32_t milliseconds) = 0;
};
// Installs a clock (nullptr: the default) and answers the previous one.
IfDataAcqClock* setDataAcqClock(IfDataAcqClock* clock);

// What the run hands the driver.
struct DataAcqRun {
    // Terminates a board after its task ended abnormally (the run's own clean-up).
    void (*terminate)(void* context, int nBoardNo) = nullptr;
    void* terminateContext = nullptr;
    // The longest the run may take; zero: no limit. See absoluteDataAcqLimit.
    std::chrono::milliseconds limit {0};
};

// The run's absolute limit: twice its estimated duration and 10 s more.
std::chrono::milliseconds absoluteDataAcqLimit(std::chrono::milliseconds estimate);

// Polls nBoardNo every 33 ms and releases what it holds. A board silent for 2 s, or a failing
// count or release, ends its task with BackGroundAcquisitionError and the run's terminate;
// at the run's limit every board of the run still armed ends so with ERR_TIMEOUT. Always 0.
int PerformDataAcq(int nBoardNo, const DataAcqRun& run = {});
