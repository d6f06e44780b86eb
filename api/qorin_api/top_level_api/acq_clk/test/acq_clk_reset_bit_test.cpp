/*
 * Checks that the reset pulses of several boards do not overlap. Each board is initialised on its
 * own thread by AcqClkWriteResetBit, which writes one register and then waits 75 ms; a replaced
 * sleep context counts the register writes around each wait. Equal counts before and after mean
 * that no other board's pulse started in between. A second test covers a write that fails.
 */
#include "qorin_api/top_level_api/acq_clk/acq_clk_factory.h"

#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/testing/register_file_backend.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/units/configurable_sleep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <thread>
#include <vector>

namespace acq_clk_reset_bit_test {

// Records each wait with the number of reset writes made when it began and when it ended; a
// wait that overlaps another board's pulse shows as a count that moved while it waited.
class WaitLog : public IfSleepContext {
public:
    // Installs itself for its own lifetime and puts the previous context back at the end, so it
    // must be declared after the register backend it reads and destroyed before it.
    explicit WaitLog(const qn_testing::RegisterFileBackend& registers)
        : registers_(registers), previous_(setSleepContext(this))
    {
    }
    ~WaitLog() override { setSleepContext(previous_); }
    // A copy would restore the previous context a second time, and too early.
    WaitLog(const WaitLog&) = delete;
    WaitLog& operator=(const WaitLog&) = delete;

    struct Wait {
        uint32_t ms;
        size_t writesBefore;
        size_t writesAfter;
    };

    bool boardsSimulated() const override { return false; }
    void sleepMs(uint32_t ms) const override
    {
        const size_t before = writeCount();
        for (int i = 0; i < 2000; ++i)
            std::this_thread::yield(); // room for an unserialised pulse to slip in
        const size_t after = writeCount();
        // Taken only after both counts, because writeCount locks the same non-recursive mutex and
        // would deadlock under it.
        const std::lock_guard lock(mutex_);
        waits_.push_back({ms, before, after});
    }
    std::vector<Wait> waits() const
    {
        const std::lock_guard lock(mutex_);
        return waits_;
    }

private:
    size_t writeCount() const
    {
        const std::lock_guard lock(mutex_);
        return registers_.writes().size();
    }

    const qn_testing::RegisterFileBackend& registers_;
    IfSleepContext* previous_;
    mutable std::mutex mutex_;
    mutable std::vector<Wait> waits_;
};

TEST(AcqClkResetBit_Threads, BoardsInitialisedTogetherPulseOneAfterAnother)
{
    constexpr int kBoards = 4;
    qn_testing::ScopedDeviceTable table;
    qn_testing::RegisterFileBackend registers {DevGetBackendMode()};
    WaitLog log(registers);
    // Only the addresses matter: each board gets a distinct driver handle, by which its write is
    // found in the log.
    std::array<int, kBoards> handles {};
    deviceTable().count = kBoards;
    for (int b = 0; b < kBoards; ++b)
        table.record(b).DrvHandle = &handles[static_cast<size_t>(b)];

    std::vector<std::thread> threads;
    for (int b = 0; b < kBoards; ++b)
        threads.emplace_back([b] { AcqClkWriteResetBit(b); });
    for (std::thread& t : threads)
        t.join();

    // One write of bit 20 to 0x140 per board.
    ASSERT_EQ(registers.writes().size(), static_cast<size_t>(kBoards));
    for (int b = 0; b < kBoards; ++b) {
        const auto count = std::count_if(registers.writes().begin(), registers.writes().end(), [&](const auto& w) {
            return w.handle == &handles[static_cast<size_t>(b)] && w.bar == 1 && w.offset == 0x140 &&
                   w.value == 0x100000;
        });
        EXPECT_EQ(count, 1) << b;
    }
    // Each 75 ms wait follows its own write and no other write happens during it.
    const auto waits = log.waits();
    ASSERT_EQ(waits.size(), static_cast<size_t>(kBoards));
    // The third wait (i = 2) must see three writes both when it begins and when it ends; a fourth
    // would be another board's pulse.
    for (size_t i = 0; i < waits.size(); ++i) {
        EXPECT_EQ(waits[i].ms, 75u);
        EXPECT_EQ(waits[i].writesBefore, i + 1);
        EXPECT_EQ(waits[i].writesAfter, i + 1);
    }
}

TEST(AcqClkResetBit_Threads, AFailedWriteStillWaitsAndReportsNothing)
{
    qn_testing::ScopedDeviceTable table;
    qn_testing::RegisterFileBackend registers {DevGetBackendMode()};
    WaitLog log(registers);
    int handle = 0;
    deviceTable().count = 1;
    table.record(0).DrvHandle = &handle;
    // A refused write leaves no log entry, yet the wait still runs with its full 75 ms.
    registers.failWrites(1, 0x140);
    AcqClkWriteResetBit(0);
    EXPECT_TRUE(registers.writes().empty());
    ASSERT_EQ(log.waits().size(), 1u);
    EXPECT_EQ(log.waits()[0].ms, 75u);
}

} // namespace acq_clk_reset_bit_test
