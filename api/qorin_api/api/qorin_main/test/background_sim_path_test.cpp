// The background averaging on a simulated 7324 dLV: AI0 on "Short" delivers 0, read by a client
// through the acquisition buffer and averaged in the background while the driver releases the
// scans; an offset error and a silent board come from the test-only fault backend.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/testing/acquisition_fault_backend.h"
#include "qorin_api/top_level_api/services/background/background_avg.h"
#include "qorin_api/top_level_api/services/background/perform_data_acq.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace background_sim_path_test {

// Parameter ids for the KaLo calls on board 0. The 0x10x ids set up buffer 0 before the start, and
// the 0x60x ids query or release it while scans arrive.
constexpr int kOpenBoard = 1;
constexpr int kStartAcquisition = 4;
constexpr int kStopAcquisition = 5;
constexpr int kUpdateParamAll = 16;
constexpr int kBuffer0BlockSize = 0x102;
constexpr int kBuffer0BlockCount = 0x107;
constexpr int kBuffer0StartPointer = 0x602;
constexpr int kBuffer0ActSamplePos = 0x607;
constexpr int kBuffer0AvailNoSample = 0x606;
constexpr int kBuffer0FreeNoSample = 0x608;
constexpr int kBuffer0OneScanSize = 0x609;

// Gives each test a freshly initialised driver with board 0 open. A fatal failure in SetUp skips
// the test body, but TearDown still runs and closes the driver.
class BackgroundSimulatedBoard : public ::testing::Test {
protected:
    void SetUp() override
    {
        int boards = 0;
        ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
        // Simulated boards are reported as a negative count, so this check keeps the tests from
        // going on with real hardware.
        ASSERT_LT(boards, 0) << "simulated boards";
        ASSERT_EQ(KaLoSetParam_i32(0, kOpenBoard, 0), ERR_NONE);
    }
    void TearDown() override { EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE); }

    // The interface takes writable char pointers, so the literals are copied into strings first.
    // The code is returned as it is, which lets a caller accept a warning as well as ERR_NONE.
    static int set(const char* target, const char* item, const char* value)
    {
        std::string t = target;
        std::string i = item;
        std::string v = value;
        return KaLoSetParamStruct_str(t.data(), i.data(), v.data());
    }
    // Waits (at most 60 s) until buffer 0 holds wanted scans; how many it holds.
    static int waitForScans(int wanted)
    {
        int available = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Stops at whichever comes first: a failed query, enough scans or the deadline. The result
        // can therefore be below wanted, which the caller has to check, or above it, because scans
        // keep arriving between two polls.
        while (KaLoGetParam_i32(0, kBuffer0AvailNoSample, &available) == ERR_NONE && available < wanted &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return available;
    }

    // As a member it is constructed before SetUp and destroyed after TearDown, so it spans both
    // driver init and deinit.
    driver_test::DriverEnvironment env;
};

// Records how a background task ended. The task's callbacks are plain function pointers, so the
// object travels as the void context and is cast back in each of them.
struct RunEnd {
    static void onError(void* context, int, int error) { static_cast<RunEnd*>(context)->errors.push_back(error); }
    // Called once every channel is finished: the step is over, the task ends.
    static int onFinished(void* context, int, void*, BackgroundTaskRecord::FreeSamplesHandler,
                          BackgroundTaskRecord::CompletionCallback, void*)
    {
        auto& self = *static_cast<RunEnd*>(context);
        ++self.finished;
        // Disarms the task from inside its own callback: the handler and the finishing pair go,
        // while completion and completionData stay set until stop() clears them.
        BackgroundTaskRecord& task = QorinBoardMgr::instance()->getBoard(0)->getBackgroundTask();
        task.setFreeSamplesHandler(nullptr);
        task.finishing = nullptr;
        task.finishingData = nullptr;
        return 0;
    }
    std::vector<int> errors;
    int finished = 0;
};


// The 24-bit sample of AI0 at the start of a scan, in volts of the ±10 V range.
double ai0Volts(const uint8_t* scan)
{
    // The three bytes are little-endian. Shifting left by 8 puts the sign bit 23 into bit 31, and
    // the signed shift back copies it down. Bytes FF FF FF give 0x00FFFFFF, then 0xFFFFFF00, then
    // -1; without the two shifts they would read as 16777215.
    const int32_t raw = static_cast<int32_t>(static_cast<uint32_t>(scan[0] | scan[1] << 8 | scan[2] << 16) << 8) >> 8;
    // The largest positive code, 8388607, maps to exactly 10 V. The scale is fixed, so the result
    // is in volts only while AI0 is on its 10 V range.
    return raw * 10.0 / 8388607.0;
}

// About 1.19 microvolts, the tolerance for a value that had to be rounded or cut to a whole code.
constexpr double kOneLsb = 10.0 / 8388607.0;

// The helpers depend on their order: start the acquisition, call expectClientSamples, then armAi0,
// then PerformDataAcq, then stop. expectClientSamples is where scanBytes gets its value, and
// armAi0 passes it on as the stride.
class BackgroundShortedInput : public BackgroundSimulatedBoard {
protected:
    void startShortedAi0()
    {
        ASSERT_EQ(set("BoardId0/AI0", "Used", "True"), ERR_NONE);
        ASSERT_EQ(set("BoardId0/AI0", "InputType", "Short"), ERR_NONE);
        startAcquisition();
    }
    // An ASSERT in a helper like this leaves only the helper, so after a failure here the test
    // body still goes on to its next call.
    void startAcquisition()
    {
        ASSERT_EQ(KaLoSetParam_i32(0, kBuffer0BlockSize, 100), ERR_NONE);
        ASSERT_EQ(KaLoSetParam_i32(0, kBuffer0BlockCount, 64), ERR_NONE);
        ASSERT_EQ(KaLoSetParam_i32(0, kUpdateParamAll, 0), ERR_NONE);
        ASSERT_EQ(KaLoSetParam_i32(0, kStartAcquisition, 0), ERR_NONE);
    }
    // The client's view: every scan's AI0 sample is `volts` within one step; then released.
    void expectClientSamples(double volts)
    {
        // Asks for 100 scans but then checks and releases all that were counted, which may be
        // more.
        const int available = waitForScans(100);
        ASSERT_GE(available, 100);
        int scanSize = 0;
        int64_t current = 0;
        ASSERT_EQ(KaLoGetParam_i32(0, kBuffer0OneScanSize, &scanSize), ERR_NONE);
        ASSERT_EQ(KaLoGetParam_i64(0, kBuffer0ActSamplePos, &current), ERR_NONE);
        ASSERT_GT(scanSize, 0);
        ASSERT_EQ(scanSize % 4, 0); // scans lie at the stride the averaging is given
        ASSERT_NE(current, 0);
        scanBytes = scanSize;
        // The driver hands out the position of the oldest unread scan as a 64-bit integer, which
        // is an address in this process. AI0 lies at the start of each scan, so scan k begins k *
        // scanSize bytes further on.
        const auto* scans = reinterpret_cast<const uint8_t*>(static_cast<intptr_t>(current));
        for (int k = 0; k < available; ++k)
            ASSERT_NEAR(ai0Volts(scans + static_cast<ptrdiff_t>(k) * scanSize), volts, kOneLsb) << "scan " << k;
        // Releases exactly the scans compared above. Scans that came in during the comparison are
        // not part of this count and stay for the background averaging.
        ASSERT_EQ(KaLoSetParam_i32(0, kBuffer0FreeNoSample, available), ERR_NONE);
    }
    // AI0 averaged in the background (50 values skipped, 300 averaged) with the board's task
    // armed as a measurement arms it.
    AvgStorageData& armAi0()
    {
        QorinBoard* board = QorinBoardMgr::instance()->getBoard(0);
        // The record is reached through a global accessor, so entries of an earlier run could
        // still be in it. Clearing both maps leaves AI0 as the only channel the run has to finish.
        AVGDATAACQ& record = GetAvgAcqAdminData(0);
        record.mapChannels.clear();
        record.mapStorage.clear();
        AvgChannelAcq& channel = record.mapChannels["AI0"];
        // The stride comes from the client's own query, so the averaging steps through the buffer
        // exactly as expectClientSamples did.
        channel.assign(0, scanBytes, board->findScanDescriptorEntry(0, "AI0"));
        channel.nPreRunTarget = 50;
        channel.nMeasTarget = 300;
        AvgStorageData& storage = record.mapStorage["AI0"];
        // The returned reference points into record.mapStorage, so it must not be used after that
        // map is cleared again.
        storage.nBoardNo = 0;
        storage.nChannelNo = 0;
        // A new averager starts at zero values, so a later count of 300 belongs to this run alone.
        storage.averager = std::make_shared<Int64RawSampleAverager>();
        BackgroundTaskRecord& task = board->getBackgroundTask();
        // The handler works on the record, while both end callbacks get the fixture's RunEnd.
        // Clearing the old error code keeps a previous run's result out of this one.
        task.setFreeSamplesHandler(&BackgroundAvgAcq_v2);
        task.handlerContext = &record;
        task.finishing = &RunEnd::onFinished;
        task.finishingData = &end;
        task.completion = &RunEnd::onError;
        task.completionData = &end;
        task.error = 0;
        return storage;
    }
    void stop()
    {
        // The acquisition is stopped before the callback pointers are dropped. They refer to
        // `end`, which dies with the fixture, so they must not stay in the board's task.
        EXPECT_EQ(KaLoSetParam_i32(0, kStopAcquisition, 0), ERR_NONE);
        BackgroundTaskRecord& task = QorinBoardMgr::instance()->getBoard(0)->getBackgroundTask();
        task.completion = nullptr;
        task.completionData = nullptr;
    }

    RunEnd end;
    int scanBytes = 0;
    // Initialised when the fixture is constructed, before SetUp runs, and used unchanged by every
    // test that averages.
    const DataAcqRun run {nullptr, nullptr, absoluteDataAcqLimit(std::chrono::milliseconds(350))};
};

TEST_F(BackgroundShortedInput, ReadsAndAveragesToZero)
{
    startShortedAi0();
    expectClientSamples(0.0);
    AvgStorageData& storage = armAi0();
    // By the time this returns the task is over, so the callbacks' records and the averager can be
    // read without waiting.
    EXPECT_EQ(PerformDataAcq(0, run), 0);
    EXPECT_TRUE(end.errors.empty());
    EXPECT_EQ(end.finished, 1);
    AvgChannelAcq& channel = GetAvgAcqAdminData(0).mapChannels["AI0"];
    EXPECT_EQ(channel.nPreRunDone, 50U);
    EXPECT_EQ(channel.nMeasDone, 300U);
    EXPECT_EQ(storage.averager->count(), 300U);
    // Compared exactly, while the client's samples are allowed to be one step off.
    EXPECT_EQ(storage.averager->getAverage(), 0.0);
    EXPECT_FALSE(storage.bOverload);
    stop();
}

TEST_F(BackgroundShortedInput, AnOffsetErrorIsReadAndAveraged)
{
    // The fault is in place before the start, so the very first scans already carry it, and the
    // object stays in scope until the test ends.
    qn_testing::AcquisitionFaultBackend faults;
    faults.errors[0]["AI0"].offset = 0.002;
    startShortedAi0();
    // 0.002 V is 1677.72 steps. Whether that becomes code 1677 or 1678, the value read back is
    // less than one step away, which is why kOneLsb is enough as tolerance.
    expectClientSamples(0.002);
    AvgStorageData& storage = armAi0();
    EXPECT_EQ(PerformDataAcq(0, run), 0);
    EXPECT_TRUE(end.errors.empty());
    EXPECT_EQ(storage.averager->count(), 300U);
    EXPECT_NEAR(storage.averager->getAverage(), 0.002, kOneLsb);
    stop();
}

// The calibration source reads the reference output as the library reports it ("Value": the
// base calibration's real step behind the nominal 2.5 V), here with a gain error of 0.5 %.
TEST_F(BackgroundShortedInput, TheCalibrationSourceReadsTheReferenceWithItsGainError)
{
    qn_testing::AcquisitionFaultBackend faults;
    faults.errors[0]["AI0"].gainError = 0.005;
    ASSERT_EQ(set("BoardId0/ARef0", "Mode", "RefPosOutEn"), ERR_NONE);
    // A code at or below ERR_NONE passes here, because the nominal 2.5 V is replaced by a real
    // step and that is answered with a warning.
    ASSERT_LE(set("BoardId0/ARef0", "Value", "2.5 V"), ERR_NONE) << "a warning: the step's real value";
    ASSERT_EQ(set("BoardId0/AI0", "Used", "True"), ERR_NONE);
    ASSERT_EQ(set("BoardId0/AI0", "Mode", "Calibration"), ERR_NONE);
    ASSERT_EQ(set("BoardId0/AI0", "InputType", "CalSource"), ERR_NONE);
    // Needed because ai0Volts converts with the 10 V scale.
    ASSERT_EQ(set("BoardId0/AI0", "range", "10V"), ERR_NONE);
    std::vector<char> text(64);
    ASSERT_EQ(KaLoGetParamStruct_str("BoardId0/ARef0", "Value", text.data(), static_cast<uint32_t>(text.size())),
              ERR_NONE);
    // strtod stops at the unit, so "2.5 V" gives 2.5. Text without a leading number gives 0, which
    // the next check catches.
    const double reference = std::strtod(text.data(), nullptr);
    ASSERT_NEAR(reference, 2.5, 0.001) << text.data();
    // Built from the value read back and not from 2.5: a real step only 0.1 mV off the nominal
    // value would already miss by about 84 steps of kOneLsb.
    const double expected = reference * 1.005;
    startAcquisition();
    expectClientSamples(expected);
    AvgStorageData& storage = armAi0();
    EXPECT_EQ(PerformDataAcq(0, run), 0);
    EXPECT_EQ(storage.averager->count(), 300U);
    EXPECT_NEAR(storage.averager->getAverage(), expected, kOneLsb);
    stop();
}

// A response given for the channel's mode and input type is what the client reads.
TEST_F(BackgroundShortedInput, AGivenResponseIsRead)
{
    constexpr uint32_t kVoltage = 1;
    constexpr uint32_t kDiff = 4;
    qn_testing::AcquisitionFaultBackend faults;
    // The key is mode, then input type. The test sets the input type but leaves the mode at its
    // default, so the response is found only if that default is 1. The 1250 mV arrive at the
    // client as 1.25 V.
    faults.errors[0]["AI0"].responses[{kVoltage, kDiff}] = {1250.0F, 0x00011003}; // in mV
    ASSERT_EQ(set("BoardId0/AI0", "Used", "True"), ERR_NONE);
    ASSERT_EQ(set("BoardId0/AI0", "InputType", "DIFF"), ERR_NONE);
    startAcquisition();
    expectClientSamples(1.25);
    stop();
}

// The fault backend's rule by the channel's settings: a response first, then the calibration
// source, then the excitation monitors; otherwise the channel's own signal.
TEST(AcquisitionFaultRule, WhatAChannelReads)
{
    using Rule = qn_testing::AcquisitionFaultBackend;
    constexpr int32_t kVolt = 0x00010000;
    constexpr int32_t kMilliVolt = 0x00011003;
    // The rule is a static function of the channel's settings, so this test needs neither a driver
    // nor a board.
    const auto channel = [](uint32_t mode, uint32_t inputType, int32_t rangeUnit) {
        tagBOARD_AI_CHANNEL_PROP prop;
        prop.Mode = mode;
        prop.InputType = inputType;
        prop.rangeunit = static_cast<uint32_t>(rangeUnit);
        prop.Excitation = 5.0F;
        prop.ExcitationUnit = kVolt;
        return prop;
    };
    // Each error acts on its own kind of source: gain and offset on the calibration source, the
    // excitation error on the monitors. With -0.01 an excitation of 5.0 reads 4.95.
    Rule::ChannelError error;
    error.offset = 0.002;
    error.gainError = 0.005;
    error.excitationError = -0.01;
    const struct {
        uint32_t mode, inputType;
        int32_t rangeUnit;
        // False means the rule returns no value and the channel keeps its own signal; the value
        // column is then not compared.
        bool fixed;
        double value;
    } cases[] = {
        {0, 1, kVolt, true, 2.0 * 1.005 + 0.002},        // "Calibration", "CalSource"
        {0, 1, kMilliVolt, true, (2.0 * 1.005 + 0.002) * 1000.0},
        {11, 4, kVolt, true, 5.0 * 0.99},                 // "ExcVoltMonitor"
        {10, 4, kVolt, true, 5.0 * 0.99},                 // "ExcCurrentMonitor"
        {0, 0, kVolt, false, 0.0},                        // "Short": its own signal
        {1, 4, kVolt, false, 0.0},                        // "Voltage", "DIFF"
    };
    for (const auto& c : cases) {
        // With a reference of 2.0 the first row gives 2.0 * 1.005 + 0.002 = 2.012, and the second
        // the same voltage as 2012 in millivolts. The tolerance grows with the expected value
        // because the settings hold floats, and does not fall below 1e-6.
        const std::optional<double> value = Rule::fixedValue(channel(c.mode, c.inputType, c.rangeUnit), error, 2.0);
        ASSERT_EQ(value.has_value(), c.fixed) << c.mode << "/" << c.inputType;
        if (c.fixed) {
            EXPECT_NEAR(*value, c.value, 1e-6 * std::max(1.0, c.value)) << c.mode << "/" << c.inputType; // float
        }
    }
    // The same settings gave 2.012 above. The response replaces that value, takes neither gain nor
    // offset, and is converted to the channel's unit: 750 mV become 0.75 V.
    error.responses[{0, 1}] = {750.0F, kMilliVolt};
    EXPECT_NEAR(*Rule::fixedValue(channel(0, 1, kVolt), error, 2.0), 0.75, 1e-6) << "a response wins";
}

TEST_F(BackgroundShortedInput, ASilentBoardEndsTheTaskAfterTwoSeconds)
{
    qn_testing::AcquisitionFaultBackend faults;
    startShortedAi0();
    expectClientSamples(0.0);
    // Set only now, because expectClientSamples needs arriving scans to learn the scan size.
    faults.silent[0] = true;
    AvgStorageData& storage = armAi0();
    const auto started = std::chrono::steady_clock::now();
    // The return value is 0 even though the run fails; the error reaches the test only through the
    // completion callback.
    EXPECT_EQ(PerformDataAcq(0, run), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_EQ(end.errors, std::vector<int> {ERR_BUFFER_NO_AVAIL_DATA});
    // onFinished did not run, so the empty handler checked next was not cleared by RunEnd but by
    // the driver's own error path.
    EXPECT_EQ(end.finished, 0);
    EXPECT_EQ(QorinBoardMgr::instance()->getBoard(0)->getBackgroundTask().freeSamplesHandler(), nullptr);
    EXPECT_EQ(storage.averager->count(), 0U);
    stop();
}

} // namespace background_sim_path_test
