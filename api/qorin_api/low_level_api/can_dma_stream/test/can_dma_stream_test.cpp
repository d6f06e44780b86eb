/*
 * Checks that CanDmaStream starts in a known state and passes each operation to the device with
 * the current handle and stream number. A recording backend stands in for the simulator and keeps
 * the name and arguments of each call. The fixture owns the handle the accessor reads, so a test
 * can change it between calls. Status values other than success and an unbound accessor are
 * covered as well.
 */
#include "qorin_api/low_level_api/can_dma_stream/can_dma_stream.h"

#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/testing/recording_device_backend.h"

#include <boost/function.hpp>
#include <gtest/gtest.h>

#include <functional>

namespace can_dma_stream_test {

class CanDmaStreamTest : public ::testing::Test {
protected:
    // Runs after the members are built, so savedMode_ already holds the earlier mode.
    void SetUp() override { DevSetBackendMode(DEV_BACKEND_SIMULATOR); }
    void TearDown() override { DevSetBackendMode(savedMode_); }

    int savedMode_ = DevGetBackendMode();
    qn_testing::RecordingDeviceBackend backend_ {DEV_BACKEND_SIMULATOR};
    void* handle_ = reinterpret_cast<void*>(0x1000);
    // The lambda captures the fixture, not the handle's value, so assigning handle_ changes what
    // the next call gets.
    can::CanDmaStream stream_ {[this] { return handle_; }};
};

TEST_F(CanDmaStreamTest, StartsClosedWithClearTables)
{
    EXPECT_FALSE(stream_.open);
    EXPECT_FALSE(stream_.started);
    for (const bool started : stream_.channelStarted)
        EXPECT_FALSE(started);
    EXPECT_EQ(stream_.pending, 1);
    EXPECT_EQ(stream_.streamNumber(), 0);
    EXPECT_FALSE(stream_.dmaBuffer.isAllocated());

    // Nonzero values in two different channels, so a table left uncleared would show.
    stream_.timeTracking[2] = {5, 6, 7};
    stream_.lastFrameTime[3] = {8, 9};
    stream_.resetTables();
    EXPECT_EQ(stream_.timeTracking[2].wrapCount, 0u);
    EXPECT_EQ(stream_.lastFrameTime[3].nanoseconds, 0);
}

TEST_F(CanDmaStreamTest, EachOperationAsksForTheHandleAtTheCall)
{
    // Differs from the default 0, so the recorded argument proves that the number set here is
    // used.
    stream_.setStreamNumber(3);
    // Gives the initDma row a description with real memory behind it.
    stream_.dmaBuffer.resize(8, 4);
    uint32_t position = 0;
    uint32_t count = 0;
    const QorinCanChannelSettings settings {};
    BOARD_CAN_FRAME frame {};
    frame.channel = 1;
    // Pairs the operation name the backend records with the method expected to cause it. The
    // lambdas refer to the locals above, which outlive them.
    const struct {
        const char* operation;
        std::function<uint32_t()> call;
    } rows[] = {
        {"asyncRead", [&] { return stream_.pollFrames(position, count, 0); }},
        {"openPxiCan", [&] { return stream_.openStream(); }},
        {"closePxiCan", [&] { return stream_.closeStream(); }},
        {"setPXICanNumberOfChannels", [&] { return stream_.setChannelCount(4); }},
        {"startPxiCan", [&] { return stream_.startStreamChannel(2); }},
        {"stopPxiCan", [&] { return stream_.stopStreamChannel(2); }},
        {"initDma", [&] { return stream_.initStreamDma(); }},
        {"asyncSetFreeSampleCount", [&] { return stream_.releaseFrames(5); }},
        {"setPollTimeMs", [&] { return stream_.setPollTime(100); }},
        {"setPropPxiCan", [&] { return stream_.configureStreamChannel(1, settings); }},
        {"canWrite", [&] { return stream_.sendStreamFrame(frame, 1); }},
    };
    // The same stream serves both rounds, so a handle remembered from the first would fail the
    // second.
    for (void* handle : {reinterpret_cast<void*>(0x1000), reinterpret_cast<void*>(0x2000)}) {
        handle_ = handle; // the board's device was closed and opened again
        for (const auto& row : rows) {
            // Leaves only this row's call in the record, so a size of 1 means exactly one device
            // call per method.
            backend_.clear();
            EXPECT_EQ(row.call(), 512u) << row.operation;
            ASSERT_EQ(backend_.calls().size(), 1u) << row.operation;
            const auto& call = backend_.calls().front();
            EXPECT_EQ(call.operation, row.operation);
            // The handle comes first and the stream number second in every operation listed.
            EXPECT_EQ(call.arguments.at(0), reinterpret_cast<uint64_t>(handle)) << row.operation;
            EXPECT_EQ(call.arguments.at(1), 3u) << row.operation;
        }
    }
}

TEST_F(CanDmaStreamTest, DeviceStatusIsPassedOnUnchanged)
{
    // 544 and 530 both differ from the success value 512, so a status replaced on the way would be
    // noticed.
    backend_.setAnswer("openPxiCan", 544);
    EXPECT_EQ(stream_.openStream(), 544u);
    backend_.setAnswer("setPXICanNumberOfChannels", 530);
    EXPECT_EQ(stream_.setChannelCount(4), 530u);
}

TEST(CanDmaStreamUnbound, EveryOperationThrows)
{
    // Building the stream with an empty accessor is allowed; the exception comes with the first
    // operation.
    can::CanDmaStream stream {can::CanDmaStream::DeviceHandleAccessor {}};
    EXPECT_THROW(stream.openStream(), boost::bad_function_call);
    uint32_t position = 0;
    uint32_t count = 0;
    // The handle is an argument of the device call, so the exception leaves before the device
    // function is entered.
    EXPECT_THROW(stream.pollFrames(position, count, 0), boost::bad_function_call);
}

} // namespace can_dma_stream_test
