/*
 * Drives the sample buffer commands against a recording device that replays scripted answers and
 * lists the calls it received. A 64-bit count is stored for each buffer and extended from a 32-bit
 * hardware counter. Freeing samples uses up a budget that decides when this count is refreshed,
 * and under the lock it can also run a background handler and drain other boards. Because the
 * device records its calls, the tests can prove that a refused or stopped request never reached
 * the driver. The background handlers are plain functions, so their scripted results live in
 * namespace variables that the tests set first.
 */
#include "qorin_api/top_level_api/services/cmd_functions/buffer_commands.h"

#include "qorin_api/log/log_settings.h"
#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/testing/acq_board_fixture.h"
#include "qorin_api/top_level_api/services/background/avg_data_acq.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/model/property_tree/prop_tree.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace buffer_commands_test {

using qn_testing::AcqBoardFixture;

// One full turn of the 32-bit hardware counter, so 7 * k32 + 5 means seven turns and a counter
// standing at 5.
constexpr uint64_t k32 = uint64_t {1} << 32;

int countOf(const qn_testing::RecordingDeviceBackend& device, const std::string& operation)
{
    // Taken once into a local, so that begin() and end() belong to the same vector.
    const auto ops = device.operations();
    return static_cast<int>(std::count(ops.begin(), ops.end(), operation));
}

class BufferCommands : public ::testing::Test {
protected:
    AcqBoardFixture fx;
};

// A raw value below the low half of the stored count means that the counter wrapped. With k32 +
// 0xFFFFFFF0 stored and 0x10 read, the upper half goes from 1 to 2, giving 2 * k32 + 0x10. An
// equal value, 5 and 5, is no wrap. More than one wrap between two reads cannot be seen, so the
// count has to be refreshed often enough.
TEST_F(BufferCommands, SampleCountExtendsTheHardwareCounterAcrossWraps)
{
    struct Case {
        uint64_t stored;
        uint32_t raw;
        uint64_t expected;
    };
    const Case cases[] = {
        {k32 + 0xFFFFFFF0, 0x10, 2 * k32 + 0x10}, // wrapped
        {k32 + 0x10, 0x20, k32 + 0x20},           // no wrap
        {0, 0xFFFFFFFF, 0xFFFFFFFF},
        {7 * k32 + 5, 5, 7 * k32 + 5},
    };
    for (const Case& c : cases) {
        fx.board()->setSampleCount(0, c.stored);
        fx.device.setResults("registerRead", {c.raw});
        uint64_t count = 0;
        EXPECT_EQ(updateSampleCount(0, 0, &count), 0);
        EXPECT_EQ(count, c.expected) << std::hex << c.stored << " raw " << c.raw;
        EXPECT_EQ(fx.board()->getSampleCount(0), c.expected);
    }
    // The counter of BAR 1 offset 0x18 serves both buffers.
    fx.device.clear();
    // Buffer 1 reads the same register but keeps its own stored count. The null pointer is allowed
    // here, whereas the two public getters refuse it.
    fx.board()->setSampleCount(1, 0);
    fx.device.setResults("registerRead", {0x44});
    ASSERT_EQ(updateSampleCount(0, 1, nullptr), 0);
    ASSERT_EQ(fx.device.calls().size(), 1U);
    EXPECT_EQ(fx.device.calls()[0].arguments[1], 1U);
    EXPECT_EQ(fx.device.calls()[0].arguments[2], 0x18U);
    EXPECT_EQ(fx.board()->getSampleCount(1), 0x44U);
}

// A stopped acquisition sets the stored count to 0 without reading the register. A failed read
// changes neither the stored count nor the caller's variable, so the next good read still extends
// from 1234.
TEST_F(BufferCommands, SampleCountOfAStoppedAcquisitionIsZeroAndAFailedReadKeepsTheCount)
{
    fx.board()->setSampleCount(0, 1234);
    fx.acqState.state = 0;
    uint64_t count = 99;
    EXPECT_EQ(updateSampleCount(0, 0, &count), 0);
    EXPECT_EQ(count, 0U);
    EXPECT_EQ(fx.board()->getSampleCount(0), 0U);
    EXPECT_EQ(countOf(fx.device, "registerRead"), 0);

    fx.acqState.state = 3;
    fx.board()->setSampleCount(0, 1234);
    fx.device.setAnswer("registerRead", ApiFailed);
    count = 99;
    EXPECT_EQ(updateSampleCount(0, 0, &count), ERR_INTERNAL_ERROR);
    EXPECT_EQ(count, 99U);
    EXPECT_EQ(fx.board()->getSampleCount(0), 1234U);
    // The narrow getter treats its output differently from updateSampleCount: on the same failure
    // it writes 0 instead of leaving the 5.
    int narrow = 5;
    EXPECT_EQ(CmdGetBufferCurSampleCount(0, 0, &narrow), ERR_INTERNAL_ERROR);
    EXPECT_EQ(narrow, 0);
}

// Factor 0 counts as 1, so it never divides by zero. For factor 2 the count 21474836488 becomes
// 10737418244; the 64-bit getter returns it whole, and the 32-bit one keeps the low half,
// 0x80000004, which is negative as an int and therefore compared as unsigned.
TEST_F(BufferCommands, SampleCountIsDividedByTheClockFactorAndCutOnTheNarrowSide)
{
    const uint64_t stored = 5 * k32 + 8;
    const std::pair<uint32_t, uint64_t> cases[] = {{0, stored}, {1, stored}, {2, stored / 2}, {3, stored / 3}};
    for (const auto& [factor, expected] : cases) {
        fx.record().m_sample_rates[0].factor = factor;
        fx.board()->setSampleCount(0, stored);
        // The raw 8 equals the low half of the stored count, so the refresh leaves it as it is and
        // the division works on exactly that number.
        fx.device.setResults("registerRead", {8});
        uint64_t wide = 0;
        int narrow = 0;
        ASSERT_EQ(CmdGetBufferCurSampleCount64(0, 0, &wide), 0);
        ASSERT_EQ(CmdGetBufferCurSampleCount(0, 0, &narrow), 0);
        EXPECT_EQ(wide, expected) << "factor " << factor;
        EXPECT_EQ(static_cast<uint32_t>(narrow), static_cast<uint32_t>(expected)) << "factor " << factor;
    }
    int value = 0;
    EXPECT_EQ(CmdGetBufferCurSampleCount(129, 0, &value), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(CmdGetBufferCurSampleCount(-1, 0, &value), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(CmdGetBufferCurSampleCount(0, 0, nullptr), ERR_PARAM_INVALID);
    EXPECT_EQ(CmdGetBufferCurSampleCount64(0, 0, nullptr), ERR_PARAM_INVALID);
}

class BufferCommandLog : public log_test::LogFiles {
protected:
    void SetUp() override
    {
        log_test::setUp(cmdLog, 0, devLog, 0);
        uni::log::setLogLevel(7);
    }
    AcqBoardFixture fx;
};

// 0xFFFFFFFF is also a value the counter can really reach, so the command only logs it and still
// stores and returns it.
TEST_F(BufferCommandLog, AFishyRawCountIsLoggedAndStillUsed)
{
    fx.device.setResults("registerRead", {0xFFFFFFFF});
    uint64_t count = 0;
    ASSERT_EQ(updateSampleCount(0, 0, &count), 0);
    EXPECT_EQ(count, 0xFFFFFFFFU);
    const auto lines = log_test::messages(devLog);
    // Only the text up to the comma is compared; what the line says after it is left open.
    const bool found = std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("Fishy raw sample count :  uint32 scnt = 0xFFFFFFFF,") != std::string::npos;
    });
    EXPECT_TRUE(found);
}

// The same driver status can mean different things to different queries: ApiOverwrite is an
// overwrite for available samples but an underflow for free memory, and ApiFailed is an internal
// error for the plain queries while the waiting ones answer 0.
TEST_F(BufferCommands, AvailableSamplesAndFreeSpaceMapTheDriverStatus)
{
    using Query = int (*)(int, int, int*);
    // The queries share one signature, so a single table can pair each with the driver operation
    // whose answer it scripts.
    struct Case {
        Query query;
        const char* operation;
        uint32_t status;
        int result;
        bool reported; // handed to the background acquisition
    };
    const Case cases[] = {
        {CmdGetNumAvailableSamples, "getAvailSampleCount", ApiSuccess, 0, false},
        {CmdGetNumAvailableSamples, "getAvailSampleCount", ApiOverwrite, ERR_BUFFER_OVERWRITE, true},
        {CmdGetNumAvailableSamples, "getAvailSampleCount", ApiInvalidStartPos, ERR_BUFFER_INVALID_START_POS, true},
        {CmdGetNumAvailableSamples, "getAvailSampleCount", ApiNoAvailData, 0, false},
        {CmdGetNumAvailableSamples, "getAvailSampleCount", ApiFailed, ERR_INTERNAL_ERROR, true},
        {CmdWaitNumAvailableSamples, "waitAvailSampleCount", ApiOverwrite, ERR_BUFFER_OVERWRITE, true},
        {CmdWaitNumAvailableSamples, "waitAvailSampleCount", ApiFailed, 0, false},
        {CmdGetBufferWaitAvailFreeMem, "waitBufferFreeMem", ApiInvalidStartPos, ERR_BUFFER_INVALID_START_POS, true},
        {CmdGetBufferWaitAvailFreeMem, "waitBufferFreeMem", ApiFailed, 0, false},
        {CmdGetBufferAvailFreeMem, "getBufferFreeMem", ApiOverwrite, ERR_BUFFER_UNDERFLOW, false},
        {CmdGetBufferAvailFreeMem, "getBufferFreeMem", ApiNoAvailData, ERR_BUFFER_NO_AVAIL_DATA, false},
        {CmdGetBufferAvailFreeMem, "getBufferFreeMem", ApiFailed, ERR_INTERNAL_ERROR, false},
    };
    for (const Case& c : cases) {
        // A new log for each row, so the size check below counts only the errors of this row.
        qn_testing::BackgroundErrorLog errors;
        errors.arm(0);
        fx.device.setAnswer(c.operation, c.status);
        fx.device.setResults(c.operation, {77});
        int value = -1;
        EXPECT_EQ(c.query(0, 0, &value), c.result) << c.operation << " " << c.status;
        if (c.status == ApiSuccess) {
            EXPECT_EQ(value, 77);
        }
        // When no data is not an error, the caller must get 0 and not the 77 that the device still
        // had scripted.
        if (c.status == ApiNoAvailData && c.result == 0) {
            EXPECT_EQ(value, 0);
        }
        EXPECT_EQ(errors.errors().size(), c.reported ? 1U : 0U) << c.operation << " " << c.status;
        fx.device.setAnswer(c.operation, ApiSuccess);
        // The log ends with this loop pass while the board's task lives on, so the callback is
        // taken off before it could be called on a destroyed object.
        fx.board()->getBackgroundTask().completion = nullptr;
    }
}

TEST_F(BufferCommands, QueriesOutsideARunningAcquisitionOrBufferAskNoDriver)
{
    int value = -1;
    // Buffer 1 has memory but is not enabled.
    EXPECT_EQ(CmdGetNumAvailableSamples(0, 1, &value), 0);
    EXPECT_EQ(value, 0);
    value = -1;
    EXPECT_EQ(CmdGetBufferWaitAvailFreeMem(0, 1, &value), WARNING_DMA_NOT_ASSIGNED);
    EXPECT_EQ(value, 0);
    // With this flag set, the same query on buffer 1 answers the error instead of the warning.
    fx.record().m_acq.AcqProp.DMABuffer0Enabled = 1;
    EXPECT_EQ(CmdGetBufferWaitAvailFreeMem(0, 1, &value), ERROR_DMA_NOT_ASSIGNED);

    // A wait on a stopped acquisition returns at once with nothing.
    fx.record().m_acq_running = 0;
    value = -1;
    EXPECT_EQ(CmdWaitNumAvailableSamples(0, 0, &value), 0);
    EXPECT_EQ(value, 0);
    // Checked at this point because everything so far had to be answered without the device; the
    // next query does reach it.
    EXPECT_TRUE(fx.device.calls().empty());
    // Free space is asked whatever the running flag says.
    EXPECT_EQ(CmdGetBufferAvailFreeMem(0, 0, &value), 0);
    EXPECT_EQ(countOf(fx.device, "getBufferFreeMem"), 1);

    // The failures end the background task of the board asked for (a number without a board
    // has the placeholder board's task).
    fx.backgroundErrors.arm(200);
    EXPECT_EQ(CmdGetNumAvailableSamples(200, 0, &value), ERR_INVALID_BOARD_NO);
    fx.backgroundErrors.arm(0);
    EXPECT_EQ(CmdWaitNumAvailableSamples(0, 0, nullptr), ERR_PARAM_INVALID);
    // A null output pointer is reported to the background task just like a bad board number, and
    // the list keeps the order of the failures.
    const std::vector<std::pair<int, int>> reported = {{200, ERR_INVALID_BOARD_NO}, {0, ERR_PARAM_INVALID}};
    EXPECT_EQ(fx.backgroundErrors.errors(), reported);
}

// Budgeting saves a register read on small releases. The budget is ten times the rate, and
// updateSampleCount fills it, which is why that call comes first. Freeing 60 of 100 leaves 40, and
// freeing 41 goes beyond that, so the register is read, after the samples have been handed to the
// driver.
TEST_F(BufferCommands, FreeHandsSamplesBackAndRefreshesTheCountOncePerBudget)
{
    fx.record().m_sample_rates[0].rate = 10.0F; // budget: 100 samples
    fx.device.setResults("registerRead", {50});
    ASSERT_EQ(updateSampleCount(0, 0, nullptr), 0);
    fx.device.clear();

    EXPECT_EQ(CmdSetFreeSamples(0, 0, 60, false), 0);
    EXPECT_EQ(fx.device.operations(), std::vector<std::string> {"setFreeSampleCount"});
    EXPECT_EQ(fx.device.calls()[0].arguments[2], 60U);
    fx.device.clear();
    fx.device.setResults("registerRead", {70});
    EXPECT_EQ(CmdSetFreeSamples(0, 0, 41, false), 0); // 100 - 60 < 41: refreshed
    EXPECT_EQ(fx.device.operations(), (std::vector<std::string> {"setFreeSampleCount", "registerRead"}));
    EXPECT_EQ(fx.board()->getSampleCount(0), 70U);

    // Freeing nothing asks no driver and refreshes nothing.
    fx.device.clear();
    EXPECT_EQ(CmdSetFreeSamples(0, 0, 0, false), 0);
    EXPECT_TRUE(fx.device.calls().empty());
}

// Freeing and committing translate the driver status alike, so one table covers both.
// ApiNoAvailData is an error here, although the query for available samples turns it into a plain
// 0.
TEST_F(BufferCommands, FreeMapsTheDriverStatusAndRefusesANegativeCount)
{
    const std::pair<uint32_t, int> cases[] = {
        {ApiOverwrite, ERR_BUFFER_OVERWRITE},           {ApiInvalidStartPos, ERR_BUFFER_INVALID_START_POS},
        {ApiNoAvailData, ERR_BUFFER_NO_AVAIL_DATA},     {ApiExceedFreePos, ERR_BUFFER_EXCEED_FREE_POS},
        {ApiInvalidFreePos, ERR_BUFFER_INVALID_FREE_POS}, {ApiFailed, ERR_INTERNAL_ERROR},
    };
    for (const auto& [status, result] : cases) {
        fx.device.setAnswer("setFreeSampleCount", status);
        fx.device.setAnswer("getBufferCommitSamples", status);
        EXPECT_EQ(CmdSetFreeSamples(0, 0, 1, false), result) << status;
        EXPECT_EQ(CmdSetBufferCommitSamples(0, 0, 1), result) << status;
    }
    fx.device.clear();
    // A negative count is refused before the driver is asked, so the sign never reaches the
    // device's sample count.
    EXPECT_EQ(CmdSetFreeSamples(0, 0, -1, false), ERR_PARAM_INVALID);
    EXPECT_TRUE(fx.device.calls().empty());
    fx.backgroundErrors.arm(129);
    EXPECT_EQ(CmdSetBufferCommitSamples(129, 0, 1), ERR_INVALID_BOARD_NO);
    EXPECT_EQ(CmdSetFreeSamples(129, 0, 1, false), ERR_INVALID_BOARD_NO);
    // Only the free reports to a background acquisition.
    EXPECT_EQ(fx.backgroundErrors.errors(), (std::vector<std::pair<int, int>> {{129, ERR_INVALID_BOARD_NO}}));
}

TEST_F(BufferCommands, FreeOnAStoppedAcquisitionLowersTheBudgetWithoutTheDriver)
{
    fx.record().m_sample_rates[0].rate = 1.0F; // budget: 10 samples
    ASSERT_EQ(updateSampleCount(0, 0, nullptr), 0);
    fx.record().m_acq_running = 0;
    // The 500 serves as a marker: it survives as long as no refresh takes place and falls to 0 as
    // soon as one does, because a stopped acquisition counts 0.
    fx.board()->setSampleCount(0, 500);
    fx.acqState.state = 0;
    fx.device.clear();

    // The limit is inclusive: 10 of 10 leaves a budget of 0 and the old count, and only one sample
    // more triggers the refresh.
    EXPECT_EQ(CmdSetFreeSamples(0, 0, 10, false), 0); // budget used up exactly: no refresh
    EXPECT_EQ(fx.board()->getSampleCount(0), 500U);
    EXPECT_EQ(CmdSetFreeSamples(0, 0, 1, false), 0); // now beyond it: refreshed, stopped gives 0
    EXPECT_EQ(fx.board()->getSampleCount(0), 0U);
    EXPECT_TRUE(fx.device.calls().empty());
}

namespace {
// State shared between countingHandler and the tests. It outlives a single test, so a test sets
// the values it depends on before it frees anything.
int handlerCalls = 0;
int64_t handlerCount = -1;
int handlerResult = 0;
int countingHandler(int64_t count, void*)
{
    ++handlerCalls;
    handlerCount = count;
    return handlerResult;
}
int finishingResult = 0;
// Takes the place of the function that is called once averaging is complete. It ignores its
// arguments and answers finishingResult, so a test can tell a missing function from one that
// succeeds.
int finishing(void*, int, void*, BackgroundTaskRecord::FreeSamplesHandler, BackgroundTaskRecord::CompletionCallback,
              void*)
{
    return finishingResult;
}
} // namespace

// The last argument of CmdSetFreeSamples stands for the lock. With false the installed handler
// stays silent; with true it runs even for a count of 0. A failure of the handler does not hold
// back the samples, since the driver would otherwise keep them occupied.
TEST_F(BufferCommands, TheBackgroundHandlerRunsOnlyUnderTheLock)
{
    handlerCalls = 0;
    handlerResult = 0;
    AVGDATAACQ measuring; // one channel still short of its target
    measuring.mapChannels["AI0"].vEntries.emplace_back("AI0", 0, 0, 0, 24);
    measuring.mapChannels["AI0"].nMeasTarget = 10;
    BackgroundTaskRecord& task = fx.board()->getBackgroundTask();
    task.setFreeSamplesHandler(countingHandler);
    task.handlerContext = &measuring;

    EXPECT_EQ(CmdSetFreeSamples(0, 0, 5, false), 0);
    EXPECT_EQ(handlerCalls, 0);
    EXPECT_EQ(CmdSetFreeSamples(0, 0, 0, true), 0); // nothing freed, handler still called
    EXPECT_EQ(handlerCalls, 1);
    EXPECT_EQ(handlerCount, 0);

    // A failing handler: its error comes back after the driver freed the samples ...
    handlerResult = ERR_INTERNAL_ERROR;
    fx.device.clear();
    EXPECT_EQ(CmdSetFreeSamples(0, 0, 3, true), ERR_INTERNAL_ERROR);
    EXPECT_EQ(countOf(fx.device, "setFreeSampleCount"), 1);
    // ... but not for a buffer without memory.
    EXPECT_EQ(CmdSetFreeSamples(0, 1, 3, true), 0);

    // Averaging complete without a finishing function adds the internal error, and the scans are
    // still released; a warning of the handler stays in front of it only until the error comes.
    handlerResult = -5;
    // Raises the only channel to its target of 10, so averaging now counts as complete and the
    // finishing function is needed.
    measuring.mapChannels["AI0"].nMeasDone = 10;
    fx.device.clear();
    EXPECT_EQ(CmdSetFreeSamples(0, 0, 4, true), ERR_INTERNAL_ERROR);
    ASSERT_EQ(countOf(fx.device, "setFreeSampleCount"), 1);
    // The full count of 4 is released although the call returns an error.
    EXPECT_EQ(fx.device.calls()[0].arguments[2], 4U);
    task.finishing = finishing;
    finishingResult = 0;
    // Finishing now succeeds with 0, so the handler's warning -5 is all that is left to return.
    EXPECT_EQ(CmdSetFreeSamples(0, 0, 1, true), -5);
    task.finishing = nullptr;
    // The measurement is local to this test while the board's task outlives it, so the handler
    // working on it is removed first.
    task.setFreeSamplesHandler(nullptr);
}

// Board 0 lists boards 1 and 2, and only board 2 gets a handler of its own. One armed board is
// enough to keep the whole list being drained, including board 1.
TEST(BufferCommandsBackground, TheReleaseDrainsTheOtherBoardsWhileTheyAreArmed)
{
    qn_testing::AcqBoardFixture three(3);
    handlerResult = 0;
    AVGDATAACQ measuring;
    measuring.mapChannels["AI0"].vEntries.emplace_back("AI0", 0, 0, 0, 24);
    measuring.mapChannels["AI0"].nMeasTarget = 10;
    BackgroundTaskRecord& task = three.board(0)->getBackgroundTask();
    task.setFreeSamplesHandler(countingHandler);
    task.handlerContext = &measuring;
    task.setOtherBoards({1, 2});
    three.board(2)->getBackgroundTask().setFreeSamplesHandler(countingHandler);
    three.device.setResults("getAvailSampleCount", {7});

    // Keeps only the asking and releasing operations. A release may also read the counter register
    // when the budget runs out, and that must not disturb the comparison.
    const auto bufferCalls = [&three] {
        std::vector<std::string> seen;
        for (const std::string& operation : three.device.operations())
            if (operation == "getAvailSampleCount" || operation == "setFreeSampleCount")
                seen.push_back(operation);
        return seen;
    };
    // Board 2 is armed: both listed boards are asked and released, board 0 itself once.
    EXPECT_EQ(CmdSetFreeSamples(0, 0, 1, true), 0);
    // Each listed board is asked and released before the next one is touched, and the release of
    // board 0 itself comes last.
    EXPECT_EQ(bufferCalls(),
              (std::vector<std::string> {"getAvailSampleCount", "setFreeSampleCount", "getAvailSampleCount",
                                         "setFreeSampleCount", "setFreeSampleCount"}));
    EXPECT_EQ(task.otherBoards(), (std::vector<int> {1, 2}));

    // A failing board is folded in and the next one still drained.
    three.device.clear();
    three.record(1).m_opened = 0;
    EXPECT_EQ(CmdSetFreeSamples(0, 0, 1, true), ERR_BOARD_NOT_OPEN);
    // Board 1 is closed and fails, so the two releases are those of board 2 and board 0.
    EXPECT_EQ(countOf(three.device, "setFreeSampleCount"), 2);

    // Once none is armed the list is dropped without asking them.
    three.board(2)->getBackgroundTask().setFreeSamplesHandler(nullptr);
    three.device.clear();
    EXPECT_EQ(CmdSetFreeSamples(0, 0, 1, true), 0);
    EXPECT_EQ(bufferCalls(), std::vector<std::string> {"setFreeSampleCount"});
    EXPECT_TRUE(task.otherBoards().empty());
    three.device.clear();
    // An empty list answers 0 without touching a device.
    EXPECT_EQ(pumpOtherBoards({}, true), 0);
    EXPECT_TRUE(three.device.calls().empty());
    task.setFreeSamplesHandler(nullptr);
}

// Covers the plain getters in turn. They share one output variable, so a failing call has to be
// seen to replace what the call before it left there.
TEST_F(BufferCommands, GeometryPositionsAndBoardMemory)
{
    AcqBuffer& buffer = static_cast<AcqBuffer&>(*fx.board()->getAcqBuffers()[0]);
    int value = 0;
    EXPECT_EQ(CmdGetBufferBlockSize(0, 0, &value), 0);
    EXPECT_EQ(value, 64);
    EXPECT_EQ(CmdGetBufferBlockCount(0, 0, &value), 0);
    EXPECT_EQ(value, 8);
    EXPECT_EQ(CmdGetBufferTotalMemSize(0, 0, &value), 0);
    EXPECT_EQ(value, static_cast<int>(AcqBoardFixture::kBufferBytes));
    EXPECT_EQ(CmdGetBufferOneBlockSize(0, 0, &value), WARNING_FUNCTION_DEPRECATED);
    EXPECT_EQ(CmdGetBufferTotalMemSize(129, 0, &value), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(CmdGetBufferBlockSize(0, 0, nullptr), ERR_PARAM_INVALID);
    // The 9 must not survive: for the buffer that is not enabled the getter answers a warning and
    // writes 0.
    value = 9;
    EXPECT_EQ(CmdGetBufferBlockSize(0, 1, &value), WARNING_DMA_NOT_ASSIGNED);
    EXPECT_EQ(value, 0);

    int64_t start = 0;
    int64_t end = 0;
    ASSERT_EQ(CmdGetBufferStartPointer(0, 0, &start), 0);
    ASSERT_EQ(CmdGetBufferEndPointer(0, 0, &end), 0);
    // Addresses are handed out as 64-bit integers. The end pointer lies one past the last byte, so
    // the difference is exactly the size of the buffer.
    EXPECT_EQ(start, static_cast<int64_t>(reinterpret_cast<uintptr_t>(buffer.data())));
    EXPECT_EQ(end - start, static_cast<int64_t>(AcqBoardFixture::kBufferBytes));

    // This position needs more than 32 bits, so it shows that nothing is cut off on the way to the
    // caller.
    fx.device.setResults("getCurrentStartPos", {0x123456789});
    int64_t position = 0;
    EXPECT_EQ(CmdGetBufferActSamplePos(0, 0, &position), 0);
    EXPECT_EQ(position, 0x123456789);
    // The write position comes from the same driver operation as the current one, so a single
    // scripted failure reaches it too.
    fx.device.setAnswer("getCurrentStartPos", ApiOverwrite);
    EXPECT_EQ(CmdGetBufferWriteSamplePos(0, 0, &position), ERR_BUFFER_OVERWRITE);

    fx.device.setResults("getBoardMemSize", {1000});
    fx.device.setResults("getBoardFreeMem", {400});
    EXPECT_EQ(CmdGetBoardMemSize(0, 0, &value), 0);
    EXPECT_EQ(value, 1000);
    EXPECT_EQ(CmdGetFreeBoardMemSize(0, 0, &value), 0);
    EXPECT_EQ(value, 400);
    // A failing memory query also clears the output, so the 400 from the call before does not look
    // like a valid answer.
    fx.device.setAnswer("getBoardFreeMem", ApiFailed);
    EXPECT_EQ(CmdGetFreeBoardMemSize(0, 0, &value), ERR_INVALID_IOCTL);
    EXPECT_EQ(value, 0);
}

// The limits are text attributes of the property tree and are inclusive. A block size may run from
// 10 to 1000, so 1000 passes while 9 and 1001 are refused; a block count may run from 2 to 16. A
// second argument of 1 or 2 is refused even though the values 100 and 4 lie within the limits.
TEST_F(BufferCommands, BlockGeometryIsSetWithinTheDocumentsLimits)
{
    auto properties = std::make_shared<Prop::Board>(0);
    AttributeMap& size = (*properties->getBoardLevel())["DMABuffer0"].getProperties()["BlockSize"]->getAttributes();
    *size["ProgMin"] = ValueVariant("10");
    *size["ProgMax"] = ValueVariant("1000");
    AttributeMap& count = (*properties->getBoardLevel())["DMABuffer0"].getProperties()["BlockCount"]->getAttributes();
    *count["ProgMin"] = ValueVariant("2");
    *count["ProgMax"] = ValueVariant("16");
    // The board gets the tree after the limits have been written, so the setters below find them
    // in place.
    fx.board()->setProperties(properties);

    struct Case {
        bool count; // BlockCount, else BlockSize
        int bs;
        int value;
        int result;
    };
    const Case cases[] = {
        {false, 0, 100, 0},           {false, 0, 1000, 0},           {false, 0, 9, ERR_SET_VALUE},
        {false, 0, 1001, ERR_SET_VALUE}, {false, 0, -5, ERR_SET_VALUE}, {true, 0, 16, 0},
        {true, 0, 1, ERR_SET_VALUE},  {false, 1, 100, ERR_SET_VALUE}, {true, 2, 4, ERR_SET_VALUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " " << c.bs << " " << c.value);
        EXPECT_EQ(c.count ? CmdSetBufferBlockCount(0, c.bs, c.value) : CmdSetBufferBlockSize(0, c.bs, c.value), c.result);
    }
    int value = 0;
    // The refused sizes 9, 1001 and -5 came after 1000 in the table, so reading 1000 back proves
    // that a refusal leaves the stored geometry alone.
    EXPECT_EQ(CmdGetBufferBlockSize(0, 0, &value), 0);
    EXPECT_EQ(value, 1000) << "the last accepted size";
    EXPECT_EQ(CmdGetBufferBlockCount(0, 0, &value), 0);
    EXPECT_EQ(value, 16);
}

// No scan size is set here, so the command stops before the division with a warning and 0. It does
// not even ask for the two memory figures scripted above, which the empty call list shows.
TEST_F(BufferCommands, SamplesInBoardMemoryWithoutAScanSizeDivideByNothing)
{
    fx.device.setResults("getBoardMemSize", {1000});
    fx.device.setResults("getBoardFreeMem", {400});
    int value = 7;
    EXPECT_EQ(CmdGetNumSamplesInBoardMem(0, 0, &value), WARNING_DMA_NOT_ASSIGNED);
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(fx.device.calls().empty());
    EXPECT_EQ(CmdGetNumSamplesInBoardMem(0, 0, nullptr), ERR_PARAM_INVALID);
}

} // namespace buffer_commands_test
