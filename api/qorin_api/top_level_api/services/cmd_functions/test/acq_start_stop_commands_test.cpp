/*
 * Runs CmdStartAcq and CmdStopAcq against fake backends and a fake device, and checks result
 * codes, the running flag, the calls that reached the fakes and the lines logged. AcqStartStop
 * wires the fakes into board 0; its tests change the device record, the channel counts or the
 * fakes' answers and then issue the command. Table tests share one fixture across their rows, so
 * state that a row depends on is set again before its command. AcqStartStopLog uses a smaller
 * setup and reads the device log back.
 */
#include "qorin_api/top_level_api/services/cmd_functions/acq_start_stop_commands.h"

#include "qorin_api/log/log_settings.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/testing/acq_board_fixture.h"
#include "qorin_api/testing/fake_board_backends.h"
#include "qorin_api/testing/fake_board_access.h"
#include "qorin_api/testing/fake_can_backend.h"
#include "qorin_api/testing/fake_lifecycle_services.h"
#include "qorin_api/testing/fake_sleep_context.h"
#include "qorin_api/testing/fake_start_stop_acq.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_access_common.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace acq_start_stop_test {

// A 1-Wire line whose every read answers 0x01: pages that do not sum to 0.
class OnesLine : public teds::IfTEDSHWConnection {
public:
    int32_t resetLine() override { return 0; }
    int32_t readByte(uint8_t& out) override
    {
        out = 1;
        return 0;
    }
    int32_t writeByte(uint8_t) override { return 0; }
    int32_t readBit(uint8_t& out) override
    {
        out = 1;
        return 0;
    }
    int32_t writeBit(uint32_t) override { return 0; }
    bool supportsTriplet() override { return false; }
    int32_t triplet(uint32_t, uint8_t&) override { return 0; }
    int32_t selectChannel(uint8_t) override { return 0; }
    int detect1WNodeDevice() override { return 2; }
    int32_t checkLine() override { return 0; }
};

// A TEDS family needing no routing.
class LineTeds : public teds::TEDSHWAccessCommon {
public:
    int32_t prepareHardware(int, int) override { return 0; }
    int32_t restoreHardware(int, int) override { return 0; }
    uint32_t getI2CChannel(int, int) override { return 0; }

    // A verified read remembers the pages' checksum.
    void readVerified()
    {
        // Replaces the sleep for the length of this read, so the test need not wait in real time.
        const qn_testing::FakeSleepContext sleeps;
        OnesLine line;
        teds::TEDSData chip;
        chip.setTEDSType(teds::kChipDS2431);
        teds::memorydata_t pages;
        readMemRegion(line, chip, teds::kSkipRom, 0, teds::kReadVerified, pages);
    }
};

// Board 0 open and stopped, with a start/stop backend, a CAN backend and recorded services;
// board 1 open and stopped beside it.
class AcqStartStop : public ::testing::Test {
protected:
    AcqStartStop()
    {
        fx.record(0).m_acq_running = 0;
        fx.record(1).m_acq_running = 0;
        // Starts from the default factories and replaces three. The lambdas hand out the fixture's
        // own fakes whatever the board number, so a test sees the calls made through the board on
        // the same objects.
        BackendFactories factories = defaultBackendFactories();
        factories.startStopAcq = [this](int) { return backend; };
        factories.calAccess = [this](int) { return cal; };
        factories.tedsHWAccess = [this](int) { return teds; };
        auto backends = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(factories));
        backends->createAll(0);
        fx.board()->setBackends(backends);
        fx.board()->getCANBackend()->setBackend(can, nullptr);
    }
    // simulationActive outlives the fixture and some tests set it, so it is put back here for the
    // next test.
    ~AcqStartStop() override { simulationActive = false; }

    // Counts from the device's last clear(), so a test that counts per case must clear first.
    int deviceStarts() const
    {
        const auto ops = fx.device.operations();
        return static_cast<int>(std::count(ops.begin(), ops.end(), "acqStart"));
    }

    // Declared first, so the boards exist before the fakes and are destroyed after them.
    qn_testing::AcqBoardFixture fx {2};
    std::shared_ptr<qn_testing::FakeStartStopAcq> backend = std::make_shared<qn_testing::FakeStartStopAcq>();
    std::shared_ptr<qn_testing::FakeCANBackend> can = std::make_shared<qn_testing::FakeCANBackend>();
    qn_testing::FakeLifecycleServices services;
    std::shared_ptr<qn_testing::FakeCalAccess> cal = std::make_shared<qn_testing::FakeCalAccess>();
    std::shared_ptr<LineTeds> teds = std::make_shared<LineTeds>();
};

TEST_F(AcqStartStop, StartPreparesTheBoardStartsTheBackendAndSetsTheFlag)
{
    // Counts other than 0 on both streams make the reset by the start visible.
    fx.board()->setSampleCount(0, 77);
    fx.board()->setSampleCount(1, 88);
    auto descriptor = std::make_shared<qn_testing::FakeScanDescriptor>();
    descriptor->scanSize = 16;
    fx.board()->setScanDescriptor(0, descriptor);
    // Of three AI channels, 0 and 2 are in use. The calibration writes expected below are
    // therefore {0, 0} and {0, 2}, with channel 1 left out.
    fx.table[0].ai = 3;
    fx.record().m_ai_channels[0].Used = 1;
    fx.record().m_ai_channels[2].Used = 1;
    // The failure sits on the last channel written, and the start is still expected to answer 0.
    cal->results[2] = ERR_INTERNAL_ERROR;

    EXPECT_EQ(CmdStartAcq(0, 4, 9), 0);
    EXPECT_TRUE(fx.board()->isAcquisitionRunning());
    EXPECT_EQ(backend->starts, std::vector<int> {0});
    EXPECT_EQ(fx.board()->getSampleCount(0), 0U);
    EXPECT_EQ(fx.board()->getSampleCount(1), 0U);
    EXPECT_EQ(can->timeReferenceResets, 1);
    EXPECT_EQ(cal->writes, (std::vector<std::pair<int, int>> {{0, 0}, {0, 2}})) << "its failure does not stop the start";
    const auto ops = fx.device.operations();
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "dmaBufferGet"), 1) << "only the stream with a descriptor";
    EXPECT_EQ(deviceStarts(), 1);

    // A board that streams no DMA buffer starts without buffers.
    fx.record().m_acq_running = 0;
    fx.board()->getAcqBuffers().clear();
    // Now both streams have a descriptor while the buffer list is empty, so the start must cope
    // with streams that have no buffer entry.
    fx.board()->setScanDescriptor(1, descriptor);
    EXPECT_EQ(CmdStartAcq(0, 4, 0), 0);
    EXPECT_EQ(backend->starts.size(), 2U);

    // A second start leaves everything as it is.
    EXPECT_EQ(CmdStartAcq(0, 4, 0), ERR_DAQ_ALREADY_STARTED);
    EXPECT_EQ(backend->starts.size(), 2U);
    EXPECT_EQ(can->timeReferenceResets, 2);
}

TEST_F(AcqStartStop, StartOutcomesByBackendAndDeviceAnswer)
{
    struct Case {
        const char* what;
        bool withBackend;
        int backendResult;
        bool simulated;
        uint32_t descriptorSize; // 0: no descriptor on stream 0
        uint32_t deviceAnswer;
        int result;
        bool running;
        int deviceStarts;
    };
    // The sign of the backend's result decides: 250001 ends the start with the flag clear, while
    // -250001 is returned to the caller with the board running. Without a stream the device is
    // started only in simulation; on hardware it takes a descriptor, here of size 32.
    const Case cases[] = {
        {"no backend", false, 0, true, 0, ApiSuccess, ERR_INTERNAL_ERROR, false, 0},
        {"backend error", true, 250001, true, 0, ApiSuccess, 250001, false, 0},
        {"backend warning", true, -250001, true, 0, ApiSuccess, -250001, true, 1},
        {"simulated, no stream", true, 0, true, 0, ApiSuccess, 0, true, 1},
        {"hardware, no stream", true, 0, false, 0, ApiSuccess, 0, true, 0},
        {"hardware, stream", true, 0, false, 32, ApiSuccess, 0, true, 1},
        // The backend is stopped again: the board is left as it was.
        {"device start fails", true, 0, true, 0, ApiFailed, ERR_DAQ_CANNOT_START, false, 1},
    };
    // Without a sample stream the board still acquires its CAN channel's frames.
    fx.table[0].can = 1;
    fx.record().m_can_channels[0].used = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A row that succeeded leaves the flag set, and the next start would answer
        // ERR_DAQ_ALREADY_STARTED.
        fx.record().m_acq_running = 0;
        // Drops the calls recorded for the row before, so deviceStarts() counts this row alone.
        fx.device.clear();
        fx.device.setAnswer("acqStart", c.deviceAnswer);
        backend->stops.clear();
        simulationActive = c.simulated;
        backend->startResult = c.backendResult;
        qn_testing::installStartStopAcq(*fx.board(), c.withBackend ? backend : nullptr);
        std::shared_ptr<qn_testing::FakeScanDescriptor> descriptor;
        if (c.descriptorSize != 0) {
            descriptor = std::make_shared<qn_testing::FakeScanDescriptor>();
            descriptor->scanSize = c.descriptorSize;
        }
        // Set in every row: a null descriptor also removes the one an earlier row installed.
        fx.board()->setScanDescriptor(0, descriptor);

        EXPECT_EQ(CmdStartAcq(0, 4, 0), c.result);
        EXPECT_EQ(fx.board()->isAcquisitionRunning(), c.running);
        EXPECT_EQ(deviceStarts(), c.deviceStarts);
        // The backend had already started when the device refused, so exactly one stop is expected
        // there and none in the other rows.
        EXPECT_EQ(backend->stops.size(), c.result == ERR_DAQ_CANNOT_START ? 1U : 0U);
    }
}

// A board whose DMA buffer is enabled but not set up (no buffer update since the open) would
// deliver no sample: the start answers so and touches nothing.
TEST_F(AcqStartStop, AStartWhoseSamplesHaveNoBufferIsRefused)
{
    auto descriptor = std::make_shared<qn_testing::FakeScanDescriptor>();
    descriptor->scanSize = 16;
    fx.board()->setScanDescriptor(0, descriptor);
    // The setting asks for a DMA buffer while the board's enable flag for buffer 0 is off; the two
    // together cause the refusal.
    fx.record().m_acq.AcqProp.DMABuffer0Enabled = 1;
    fx.board()->setBufferEnabled(0, false);
    // 77 must survive, which shows that the refusal comes before the counters are reset.
    fx.board()->setSampleCount(0, 77);
    EXPECT_EQ(CmdStartAcq(0, 4, 0), ERROR_DMA_NOT_ASSIGNED);
    EXPECT_FALSE(fx.board()->isAcquisitionRunning());
    EXPECT_TRUE(backend->starts.empty());
    EXPECT_EQ(deviceStarts(), 0);
    EXPECT_EQ(fx.board()->getSampleCount(0), 77U) << "the board as it was";

    fx.board()->setBufferEnabled(0, true);
    EXPECT_EQ(CmdStartAcq(0, 4, 0), 0) << "once the buffer is set up";
    // Cleared by hand after the successful start, so that the next one is judged by its buffers
    // and not by the running flag.
    fx.record().m_acq_running = 0;
    fx.board()->setBufferEnabled(0, false);
    // The enable flag is still off here, but with the setting off too the start no longer needs a
    // buffer.
    fx.record().m_acq.AcqProp.DMABuffer0Enabled = 0;
    EXPECT_EQ(CmdStartAcq(0, 4, 0), 0) << "a board whose DMA buffer is switched off";
}

// A start that would acquire nothing is answered so and touches nothing: no stream and no
// channel in use. One channel in use is enough; a board with CAN channels starts without one,
// since its frames are read only while the acquisition runs and its channels may start during
// it; and a master or timing board starts, whose clock its followers take.
TEST_F(AcqStartStop, AStartWithNothingToAcquireIsRefused)
{
    // Two AI channels make index 1 the last valid one; index 2 serves below as a channel beyond
    // the count.
    fx.table[0] = QorinChannelCounts {2, 2, 2, 0, 0, 0, 1, 0, 1};
    QorinDeviceRecord& record = fx.record(0);
    // Tries one start and tells whether it was refused for having nothing to acquire. It also
    // checks the backend on the way: a result of 0 must add exactly one start and any other result
    // none. The flag is cleared first so that calls can follow one another.
    const auto refused = [&] {
        record.m_acq_running = 0;
        const size_t starts = backend->starts.size();
        const int result = CmdStartAcq(0, 4, 0);
        EXPECT_EQ(backend->starts.size(), starts + (result == 0 ? 1 : 0));
        return result == ERR_DAQ_CHANNEL_NOT_ASSIGNED;
    };
    EXPECT_TRUE(refused());
    EXPECT_FALSE(fx.board()->isAcquisitionRunning());
    EXPECT_EQ(deviceStarts(), 0);

    // Each entry switches one source on or off through its function. The CAN entries change the
    // channel count instead of a used flag, because having such channels is enough to start.
    const struct {
        const char* what;
        std::function<void(bool)> use;
    } channels[] = {
        {"AI", [&](bool on) { record.m_ai_channels[1].Used = on; }},
        {"counter", [&](bool on) { record.m_counter_channels[1].used = on; }},
        {"board counter", [&](bool on) { record.m_board_counters[0].used = on; }},
        {"DI", [&](bool on) { record.m_di_channels[1].used = on; }},
        {"UART", [&](bool on) { record.m_uart_channels[0].words[QorinUartChannelBlock::kUsed] = on; }},
        {"CAN channels, none in use", [&](bool on) { fx.table[0].can = on ? 2 : 0; }},
        {"CAN-FD channels, none in use", [&](bool on) { fx.table[0].canfd = on ? 2 : 0; }},
    };
    for (const auto& channel : channels) {
        channel.use(true);
        EXPECT_FALSE(refused()) << channel.what;
        // Switching off and expecting a refusal again proves that this entry alone allowed the
        // start, and leaves nothing behind for the next.
        channel.use(false);
        EXPECT_TRUE(refused()) << channel.what;
    }
    record.m_ai_channels[2].Used = 1;
    // The record marks the channel as used, but it lies outside the count of 2 and must not make
    // the board startable.
    EXPECT_TRUE(refused()) << "a channel beyond the board's count";
    record.m_ai_channels[2].Used = 0;

    auto descriptor = std::make_shared<qn_testing::FakeScanDescriptor>();
    descriptor->scanSize = 8;
    // Stream 1 with a descriptor counts as something to acquire, although no channel is in use.
    fx.board()->setScanDescriptor(1, descriptor);
    EXPECT_FALSE(refused()) << "an output stream";
    fx.board()->setScanDescriptor(1, nullptr);

    // A board that only gives the clock starts before its followers as well as behind them.
    for (const int running : {0, 1}) {
        fx.record(1).m_acq_running = static_cast<uint8_t>(running);
        record.m_acq.AcqProp.OperationMode = OperationModeMaster;
        EXPECT_FALSE(refused()) << "a master, the follower acquiring: " << running;
        record.m_acq.AcqProp.OperationMode = OperationModeTiming;
        EXPECT_FALSE(refused()) << "a timing board, the follower acquiring: " << running;
        record.m_acq.AcqProp.OperationMode = OperationModeSlave;
        EXPECT_TRUE(refused()) << "a slave gives no board a clock, the other acquiring: " << running;
    }
}

TEST_F(AcqStartStop, BoardChecksOfStartAndStop)
{
    struct Case {
        const char* what;
        int count;
        bool opened;
        int board;
        int start;
        int stop;
    };
    // Start and stop differ for numbers outside 0 to 128: start answers ERR_BOARD_NOT_FOUND, stop
    // ERR_INVALID_BOARD_NO. From there on both agree, and a count of 0 is reported ahead of the
    // board number.
    const Case cases[] = {
        {"above 128", 1, true, 129, ERR_BOARD_NOT_FOUND, ERR_INVALID_BOARD_NO},
        {"negative", 1, true, -1, ERR_BOARD_NOT_FOUND, ERR_INVALID_BOARD_NO},
        {"no boards", 0, true, 0, ERR_BOARD_NOT_FOUND, ERR_BOARD_NOT_FOUND},
        {"at the count", 1, true, 1, ERR_INVALID_BOARD_NO, ERR_INVALID_BOARD_NO},
        {"closed", 1, false, 0, ERR_BOARD_NOT_OPEN, ERR_BOARD_NOT_OPEN},
    };
    for (const Case& c : cases) {
        // The fixture has two boards; a count of 1 hides the second, so board 1 is refused
        // although its record exists.
        deviceTable().count = c.count;
        fx.record().m_opened = c.opened ? 1 : 0;
        EXPECT_EQ(CmdStartAcq(c.board, 4, 0), c.start) << c.what;
        EXPECT_EQ(CmdStopAcq(c.board), c.stop) << c.what;
    }
    // Checked after the loop for all rows together: no refused command reached the backend.
    EXPECT_TRUE(backend->starts.empty());
    EXPECT_TRUE(backend->stops.empty());
    EXPECT_FALSE(fx.board()->isAcquisitionRunning());
}

TEST_F(AcqStartStop, StopClearsTheFlagFirstWhateverTheBackendAnswers)
{
    struct Case {
        const char* what;
        bool withBackend;
        int backendResult;
        int result;
        bool tidied; // background, CAN and TEDS steps done
    };
    // Only a positive result or a missing backend is passed to the caller and skips the tidying.
    // The warning -250001 turns into 0, unlike at the start, where it is returned.
    const Case cases[] = {
        {"stopped", true, 0, 0, true},
        {"backend warning is only logged", true, -250001, 0, true},
        {"backend error", true, 250002, 250002, false},
        {"no backend", false, 0, ERR_INTERNAL_ERROR, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The stop clears the flag in every row, so it has to be set again for the next one.
        fx.record().m_acq_running = 1;
        can->timeReferenceResets = 0;
        services.clear();
        backend->stopResult = c.backendResult;
        qn_testing::installStartStopAcq(*fx.board(), c.withBackend ? backend : nullptr);
        EXPECT_EQ(CmdStopAcq(0), c.result);
        // Expected for the failing rows too: a backend error does not leave the board marked as
        // running.
        EXPECT_FALSE(fx.board()->isAcquisitionRunning());
        EXPECT_EQ(can->timeReferenceResets, c.tidied ? 1 : 0);
    }
    // The last row left the flag clear, so this stop finds nothing running.
    EXPECT_EQ(CmdStopAcq(0), WARNING_DAQ_NOT_STARTED);
}

TEST_F(AcqStartStop, StopForgetsTheVerifiedTEDSPages)
{
    teds->readVerified();
    // Makes sure there is a checksum to forget; without it the 0 expected after the stop would
    // prove nothing.
    ASSERT_EQ(teds->pageChecksumCount(), 1u);
    fx.record().m_acq_running = 1;
    ASSERT_EQ(CmdStopAcq(0), 0);
    EXPECT_EQ(teds->pageChecksumCount(), 0u);
}

// Gives the background task a handler that is not null, which marks it as waiting.
int freeSamples(int64_t, void*)
{
    return 0;
}

TEST_F(AcqStartStop, StopEndsAWaitingBackgroundAcquisitionOnly)
{
    fx.record().m_acq_running = 1;
    // Records errors for board 0 while no handler is set, so the first stop must report none.
    fx.backgroundErrors.arm(0);
    ASSERT_EQ(CmdStopAcq(0), 0);
    EXPECT_TRUE(fx.backgroundErrors.errors().empty());

    // The first stop cleared the flag; without setting it again the second would only answer
    // WARNING_DAQ_NOT_STARTED.
    fx.record().m_acq_running = 1;
    BackgroundTaskRecord& task = fx.board()->getBackgroundTask();
    task.setFreeSamplesHandler(&freeSamples);
    ASSERT_EQ(CmdStopAcq(0), 0);
    // One entry, a pair of board 0 and the warning, shows that the task was told exactly once. Its
    // handler is gone afterwards, so a later stop finds no waiting task.
    EXPECT_EQ(fx.backgroundErrors.errors(), (std::vector<std::pair<int, int>> {{0, WARNING_BACKGROUNDACQ_DAQ_STOP}}));
    EXPECT_EQ(task.freeSamplesHandler(), nullptr);
    EXPECT_EQ(task.error, WARNING_BACKGROUNDACQ_DAQ_STOP);
}

// A board with one AI channel in use, so that a start is not refused for having nothing to
// acquire, and only the start/stop backend replaced. Each test sets its own log level before the
// first command.
class AcqStartStopLog : public log_test::LogFiles {
protected:
    AcqStartStopLog()
    {
        fx.record().m_acq_running = 0;
        fx.table[0].ai = 1;
        fx.record().m_ai_channels[0].Used = 1;
        qn_testing::installStartStopAcq(*fx.board(), backend);
    }
    void SetUp() override { log_test::setUp(cmdLog, 0, devLog, 0); }

    bool logged(const std::string& text) { return !levelOf(text).empty(); }
    // The level of the first record holding the text; empty for none.
    std::string levelOf(const std::string& text)
    {
        // Written out before the file is read, so that lines still held by the logger are not
        // missed. Only the first matching line gives the level, so the search text has to be
        // specific.
        uni::log::flush();
        for (const log_test::LogLine& line : log_test::readLog(devLog))
            if (line.message.find(text) != std::string::npos)
                return line.level;
        return {};
    }

    qn_testing::AcqBoardFixture fx {2};
    std::shared_ptr<qn_testing::FakeStartStopAcq> backend = std::make_shared<qn_testing::FakeStartStopAcq>();
};

TEST_F(AcqStartStopLog, ExecutedAndFailureLinesFollowTheLogLevel)
{
    uni::log::setLogLevel(3);
    ASSERT_EQ(CmdStartAcq(0, 4, 0), 0);
    EXPECT_EQ(CmdStartAcq(0, 4, 0), ERR_DAQ_ALREADY_STARTED);
    // The stop answers 0 despite this warning, so the log is the only place where it shows; it is
    // looked for below by name.
    backend->stopResult = -250001;
    ASSERT_EQ(CmdStopAcq(0), 0);
    EXPECT_TRUE(logged("Entering CmdStartAcq("));
    EXPECT_TRUE(logged("Call"));
    EXPECT_EQ(levelOf("StartAcq executed"), "I") << "a healthy start is no error";
    EXPECT_EQ(levelOf("ERR_DAQ_ALREADY_STARTED (0x0202)"), "E");
    EXPECT_TRUE(logged("WARNING_ACQUISITION_ACQRESET"));
    EXPECT_EQ(levelOf("StopAcq executed"), "I");
    EXPECT_EQ(CmdStopAcq(0), WARNING_DAQ_NOT_STARTED);
    // The stop's own warning goes to the caller but not into the log, even at a level that shows
    // information lines.
    EXPECT_FALSE(logged("WARNING_DAQ_NOT_STARTED"));
}

// Only what failed is written at the error level's setting.
TEST_F(AcqStartStopLog, OnlyAFailureIsWrittenAtLogOnError)
{
    // At 7 the information lines of a successful start and stop disappear, while the refused
    // second start is still logged as an error.
    uni::log::setLogLevel(7);
    ASSERT_EQ(CmdStartAcq(0, 4, 0), 0);
    EXPECT_EQ(CmdStartAcq(0, 4, 0), ERR_DAQ_ALREADY_STARTED);
    ASSERT_EQ(CmdStopAcq(0), 0);
    EXPECT_FALSE(logged("StartAcq executed"));
    EXPECT_FALSE(logged("StopAcq executed"));
    EXPECT_EQ(levelOf("ERR_DAQ_ALREADY_STARTED (0x0202)"), "E");
}

TEST_F(AcqStartStopLog, NothingIsWrittenWithLoggingOff)
{
    // At 256 even the error line is gone. The commands still return the same results, so logging
    // does not affect what they do.
    uni::log::setLogLevel(256);
    ASSERT_EQ(CmdStartAcq(0, 4, 0), 0);
    EXPECT_EQ(CmdStartAcq(0, 4, 0), ERR_DAQ_ALREADY_STARTED);
    EXPECT_FALSE(logged("StartAcq executed"));
    EXPECT_FALSE(logged("ERR_DAQ_ALREADY_STARTED"));
}

} // namespace acq_start_stop_test
