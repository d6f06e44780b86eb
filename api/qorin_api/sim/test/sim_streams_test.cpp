#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/sim/sim_dev.h"
#include "qorin_api/sim/test/sim_test_fixture.h"
#include "qorin_api/testing/fake_can_backend.h"
#include "qorin_api/testing/fake_uart_backend.h"

#include <cstring>
#include <vector>

namespace sim_streams_test {

using qn_testing::FakeCANDataSimulationBackend;
using sim_test::handleOf;

constexpr uint32_t recordBytes = FakeCANDataSimulationBackend::recordBytes;
constexpr uint32_t recordWords = recordBytes / 4;

uint32_t wordAt(const std::vector<uint8_t>& memory, size_t byte)
{
    uint32_t word = 0;
    std::memcpy(&word, memory.data() + byte, 4);
    return word;
}

SIMULATION_CAN_FRAME canFrame(uint32_t id, double time)
{
    SIMULATION_CAN_FRAME frame;
    frame.id = id;
    frame.timestamp = time;
    frame.length = 12; // more than the 32-byte record holds
    for (uint8_t i = 0; i < frame.length; ++i)
        frame.data[i] = static_cast<uint8_t>(0xA0 + i);
    return frame;
}

// One simulated CAN board (two channels) behind the device functions, with fake CAN backends
// and the acquisition clock of the test.
class SimCanStreamTest : public sim_test::SimDevTest {
protected:
    void SetUp() override
    {
        boards[0].canBackend = &can;
        boards[0].canDataBackend = &canData;
        boards[0].channelCounts = {{4, 2}};
        setUpSimulatedBoards({TAT_CAN});
        table.record(0).m_channel_counts.can = 2;
    }

    // The stream ring with room for frames records.
    void initStream(size_t frames)
    {
        stream.assign(frames * recordBytes, 0);
        DmaMemoryDescription memory {stream.data(), recordWords, static_cast<uint32_t>(frames)};
        ASSERT_EQ(devInitDma(handleOf(0), 0, &memory), ApiSuccess);
    }
    void startAcquisition()
    {
        system->getAcqSystem().start(0);
        boards[0].acqRunning = true;
    }
    uint32_t asyncRead(uint32_t& count)
    {
        uint32_t first = 99;
        count = 99;
        const uint32_t status = _async_read(handleOf(0), 0, &first, &count, 0);
        EXPECT_EQ(first, 0u);
        return status;
    }
    // The simulator's read with its overflow out, outs preset to garbage.
    struct StreamRead {
        uint32_t status = 0;
        uint32_t index = 9;
        uint32_t count = 9;
        uint32_t overflow = 9;
    };
    StreamRead readStream()
    {
        StreamRead read;
        read.status = simDevAsyncRead(handleOf(0), &read.index, &read.count, &read.overflow);
        return read;
    }
    SimulationInfo& info() { return boards[0].simulationInfo; }

    qn_testing::FakeCANBackend can;
    FakeCANDataSimulationBackend canData;
    std::vector<uint8_t> stream;
};

TEST_F(SimCanStreamTest, ReplayGivesTheDueFramesOnStartedUsedChannelsAndRepeats)
{
    info().CANDataLoaded = true;
    info().CANFrames = {canFrame(0x101, 0.1), canFrame(0x102, 0.2), canFrame(0x103, 0.5)};
    can.started = {0, 1};
    can.used = {0, 1, 2};
    initStream(8);
    EXPECT_EQ(canData.clears, 1);

    uint32_t count = 0;
    nowUs += 1'000'000;
    EXPECT_EQ(asyncRead(count), ApiSuccess);
    EXPECT_EQ(count, 0u) << "nothing before the acquisition runs";

    startAcquisition();
    nowUs += 300'000;
    ASSERT_EQ(asyncRead(count), ApiSuccess);
    ASSERT_EQ(count, 4u);
    // Frame by frame, each on channel 0 and then 1, stamped with its own time.
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {{0x101, 0}, {0x101, 1}, {0x102, 0}, {0x102, 1}};
    for (size_t n = 0; n < expected.size(); ++n) {
        const size_t at = n * recordBytes;
        EXPECT_EQ(wordAt(stream, at), expected[n].first << 18) << n;
        EXPECT_EQ(wordAt(stream, at + 4), (1u << (28 + expected[n].second)) | 8u) << n;
        EXPECT_EQ(wordAt(stream, at + 12), n < 2 ? 100'000'000u : 200'000'000u) << n;
        EXPECT_EQ(stream[at + 16], 0xA0) << n;
        EXPECT_EQ(stream[at + 23], 0xA7) << n;
    }
    EXPECT_EQ(info().CANReplayIndex, 2);

    // The last frame: the list starts again, shifted by the last frame's time.
    nowUs += 300'000;
    ASSERT_EQ(asyncRead(count), ApiSuccess);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(info().CANReplayIndex, 0);
    EXPECT_DOUBLE_EQ(info().CANReplayTimeOffset, 0.5);

    nowUs += 50'000; // 0.65 s: the first frame is due again at 0.6 s
    ASSERT_EQ(asyncRead(count), ApiSuccess);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(wordAt(stream, 0), 0x101u << 18);
    EXPECT_EQ(wordAt(stream, 8), 0u);
    EXPECT_EQ(wordAt(stream, 12), 600'000'000u);
    EXPECT_EQ(info().CANReplayIndex, 1);
}

TEST_F(SimCanStreamTest, FullRingReportsOverflowAndKeepsThePosition)
{
    info().CANDataLoaded = true;
    info().CANFrames = {canFrame(0x101, 0.1), canFrame(0x102, 0.2)};
    can.started = {0, 1};
    can.used = {0, 1};
    initStream(3);
    startAcquisition();
    nowUs += 300'000;

    StreamRead read = readStream();
    EXPECT_EQ(read.status, ApiSuccess);
    EXPECT_EQ(read.overflow, 1u);
    EXPECT_EQ(read.count, 0u);
    EXPECT_EQ(read.index, 0u);
    EXPECT_EQ(info().CANReplayIndex, 0);
    EXPECT_DOUBLE_EQ(info().CANReplayTimeOffset, 0.0);

    // A larger ring takes them at the next read.
    initStream(4);
    read = readStream();
    EXPECT_EQ(read.status, ApiSuccess);
    EXPECT_EQ(read.overflow, 0u);
    EXPECT_EQ(read.count, 4u);
}

TEST_F(SimCanStreamTest, WrittenFrameComesBackOnItsLoopBackChannel)
{
    initStream(4);
    BOARD_CAN_FRAME frame;
    frame.channel = 2;
    frame.identifier = 0x123;
    frame.dataLength = 2;
    frame.data[0] = 0x55;

    can.loopback = {1};
    ASSERT_EQ(DevCanWrite(handleOf(0), 0, true, &frame), ApiSuccess);
    EXPECT_TRUE(canData.received.empty());

    can.loopback = {2};
    ASSERT_EQ(DevCanWrite(handleOf(0), 0, true, &frame), ApiSuccess);
    ASSERT_EQ(canData.received.size(), 1u);
    uint32_t control = 0;
    std::memcpy(&control, canData.received.front().data() + 4, 4);
    EXPECT_EQ(control >> 28, 0x4u) << "bit 30: channel 2";

    // A running acquisition reads it back, stamped just after the present.
    startAcquisition();
    nowUs += 2'000'000;
    uint32_t count = 0;
    ASSERT_EQ(asyncRead(count), ApiSuccess);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(wordAt(stream, 0), 0x123u << 18);
    EXPECT_EQ(wordAt(stream, 8), 2u);
    EXPECT_NEAR(wordAt(stream, 12), 100'000.0, 1.0);
    EXPECT_NEAR(system->getBoardSim(0).getCanReplayTime(), 2.0001, 1e-8);

    // While CAN data replays, written frames are not looped back.
    info().CANDataLoaded = true;
    ASSERT_EQ(DevCanWrite(handleOf(0), 0, true, &frame), ApiSuccess);
    EXPECT_TRUE(canData.received.empty());
}

TEST_F(SimCanStreamTest, CommittedTransmitFramesLoopBackRecordByRecord)
{
    std::vector<uint8_t> ring(2 * recordBytes);
    DmaMemoryDescription memory {ring.data(), recordWords, 2};
    ASSERT_EQ(devInitTxBuffer(handleOf(0), 1, &memory), ApiSuccess);
    can.loopback = {1};

    uint32_t frames = 0;
    void* writePtr = nullptr;
    for (uint32_t n = 0; n < 3; ++n) {
        ASSERT_EQ(DevCanTxGetFramesBuffAvail(handleOf(0), 1, &frames), ApiSuccess);
        EXPECT_EQ(frames, 2u);
        ASSERT_EQ(DevCanTxGetWritePtr(handleOf(0), 1, &writePtr), ApiSuccess);
        EXPECT_EQ(writePtr, ring.data() + (n % 2) * recordBytes);
        std::memset(writePtr, static_cast<int>(0x10 + n), recordBytes);
        ASSERT_EQ(DevCanTxCommitFrames(handleOf(0), 1, 1), ApiSuccess);
        ASSERT_EQ(canData.received.size(), n + 1);
        FakeCANDataSimulationBackend::Record expected;
        expected.fill(static_cast<uint8_t>(0x10 + n));
        EXPECT_EQ(canData.received.back(), expected) << n;
    }
    EXPECT_EQ(DevCanTxCommitFrames(handleOf(0), 1, 3), ApiFailed) << "more than the ring holds";
    EXPECT_EQ(DevCanTxCommitFrames(handleOf(0), 1, -1), ApiFailed);
    EXPECT_EQ(simDevCanTxGetFramesBuffAvail(handleOf(0), 1, nullptr), ApiNullParam);
    EXPECT_EQ(simDevCanTxGetWritePtr(handleOf(0), 1, nullptr), ApiNullParam);

    // A channel without loop-back sends into nowhere; its ring is made on first use.
    ASSERT_EQ(DevCanTxGetFramesBuffAvail(handleOf(0), 3, &frames), ApiSuccess);
    EXPECT_EQ(frames, 0u);
    ASSERT_EQ(DevCanTxCommitFrames(handleOf(0), 3, 0), ApiSuccess);
    EXPECT_EQ(canData.received.size(), 3u);
}

// Frames the backend does not keep for loop-back, written or committed, make the next read
// report an overflow before it takes a frame, and the device function answers it as the
// driver answers its overwritten ring; the frames that were kept come with the read after. A
// new stream set-up forgets the loss.
TEST_F(SimCanStreamTest, LoopedBackFramesTheBackendDropsAreReportedOnce)
{
    initStream(4);
    canData.capacity = 1;
    can.loopback = {1};
    BOARD_CAN_FRAME frame;
    frame.channel = 1;
    frame.identifier = 0x42;
    ASSERT_EQ(DevCanWrite(handleOf(0), 0, true, &frame), ApiSuccess);
    ASSERT_EQ(DevCanWrite(handleOf(0), 0, true, &frame), ApiSuccess) << "dropped, yet sent";
    EXPECT_EQ(canData.received.size(), 1u);

    startAcquisition();
    nowUs += 1'000'000;
    StreamRead read = readStream();
    EXPECT_EQ(read.status, ApiSuccess);
    EXPECT_EQ(read.overflow, 1u);
    EXPECT_EQ(read.count, 0u) << "told before a frame is taken";
    read = readStream();
    EXPECT_EQ(read.overflow, 0u);
    EXPECT_EQ(read.count, 1u) << "the frame the backend kept";

    ASSERT_EQ(DevCanWrite(handleOf(0), 0, true, &frame), ApiSuccess);
    ASSERT_EQ(DevCanWrite(handleOf(0), 0, true, &frame), ApiSuccess);
    uint32_t start = 99;
    uint32_t count = 99;
    EXPECT_EQ(_async_read(handleOf(0), 0, &start, &count, 0), ApiOverwrite);
    EXPECT_EQ(asyncRead(count), ApiSuccess);
    EXPECT_EQ(count, 1u);

    std::vector<uint8_t> ring(2 * recordBytes);
    DmaMemoryDescription memory {ring.data(), recordWords, 2};
    ASSERT_EQ(devInitTxBuffer(handleOf(0), 1, &memory), ApiSuccess);
    ASSERT_EQ(DevCanTxCommitFrames(handleOf(0), 1, 2), ApiSuccess);
    EXPECT_EQ(canData.received.size(), 1u);
    initStream(4);
    read = readStream();
    EXPECT_EQ(read.overflow, 0u) << "a new stream starts without the old loss";
}

TEST_F(SimCanStreamTest, StreamDeviceFunctionsInSimulation)
{
    QorinCanChannelSettings settings;
    // The classic CAN simulator refuses channel 5, but the UART record decides.
    EXPECT_EQ(DevSetPropPxiCan(handleOf(0), 0, 5, &settings), ApiSuccess);
    EXPECT_EQ(DevSetPropPxiCan(handleOf(0), 0, 10, &settings), ApiFailed);
    EXPECT_EQ(DevStartPxiCan(handleOf(0), 0, 1), ApiSuccess);
    EXPECT_EQ(DevStartPxiCan(handleOf(0), 0, 9), ApiFailed);
    EXPECT_EQ(DevStopPxiCan(handleOf(0), 0, 1), ApiSuccess);
    EXPECT_EQ(DevCanTxStart(handleOf(0), 0), ApiSuccess);
    EXPECT_EQ(DevCanTxStop(handleOf(0), 0), ApiSuccess);
    EXPECT_EQ(DevOpenPxiCan(handleOf(0), 0), ApiSuccess);
    EXPECT_EQ(DevClosePxiCan(handleOf(0), 0), ApiSuccess);

    // Geometry the ring cannot take.
    DmaMemoryDescription bad {nullptr, recordWords, 4};
    EXPECT_EQ(devInitDma(handleOf(0), 0, &bad), ApiFailed);

    // A handle in no counted record.
    void* stranger = handleOf(5);
    uint32_t count = 0;
    EXPECT_EQ(_async_read(stranger, 0, nullptr, &count, 0), ApiFailed);
    EXPECT_EQ(_async_set_free_sample_count(stranger, 0, 1), ApiFailed);
    BOARD_CAN_FRAME frame;
    EXPECT_EQ(DevCanWrite(stranger, 0, true, &frame), ApiFailed);
    DmaMemoryDescription memory {stream.data(), recordWords, 0};
    EXPECT_EQ(devInitDma(stranger, 0, &memory), ApiFailed);
    EXPECT_EQ(DevStartDmaUart(stranger, 0), ApiFailed);
}

TEST_F(SimCanStreamTest, BoardWithoutStreamsReadsNothing)
{
    table.record(0).m_channel_counts.can = 0;
    const StreamRead read = readStream();
    EXPECT_EQ(read.status, ApiSuccess);
    EXPECT_EQ(read.index, 0u);
    EXPECT_EQ(read.count, 0u);
    EXPECT_EQ(read.overflow, 0u);
}

// One simulated board with a single UART channel that streams.
class SimUartStreamTest : public sim_test::SimDevTest {
protected:
    void SetUp() override
    {
        uart.channelZeroActive = true;
        boards[0].uartBackend = &uart;
        boards[0].channelCounts = {{7, 1}};
        setUpSimulatedBoards({TAT_7324_DLV});
        table.record(0).m_channel_counts.uart = 1;
        table.record(0).m_uart_channels[0].words[5] = 1;
        info().UARTReplay = true;

        stream.assign(3 * 2, 0xFFFFFFFF);
        DmaMemoryDescription memory {stream.data(), 2, 3};
        ASSERT_EQ(devInitDma(handleOf(0), 0, &memory), ApiSuccess);
        system->getAcqSystem().start(0);
        startUs = nowUs;
        ASSERT_EQ(DevStartDmaUart(handleOf(0), 0), ApiSuccess);
    }
    void at(uint64_t microseconds) { nowUs = startUs + microseconds; }
    uint32_t read(uint32_t& index, uint32_t& count)
    {
        uint32_t overflow = 7;
        const uint32_t status = simDevAsyncRead(handleOf(0), &index, &count, &overflow);
        EXPECT_EQ(overflow, 0u);
        return status;
    }
    SimulationInfo& info() { return boards[0].simulationInfo; }

    qn_testing::FakeUartBackend uart;
    std::vector<uint32_t> stream; // three items of two words
    uint64_t startUs = 0;
};

TEST_F(SimUartStreamTest, LineReplayRepeatsAndReportsLostItems)
{
    info().UARTLines = {{2'500'000, 1'000, "AB"}, {0, 3'000, "CD"}};
    uint32_t index = 0;
    uint32_t count = 0;

    at(1'000 + 2 * 2 + 4 - 1);
    ASSERT_EQ(read(index, count), ApiSuccess);
    EXPECT_EQ(count, 0u);

    at(1'008);
    ASSERT_EQ(read(index, count), ApiSuccess);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(count, 2u);
    // The whole seconds of the line's start above the byte, then the byte's time.
    EXPECT_EQ(stream[0], (2'000'000u << 8) | 'A');
    EXPECT_EQ(stream[1], 1'000u);
    EXPECT_EQ(stream[2], (2'000'000u << 8) | 'B');
    EXPECT_EQ(stream[3], 1'002u);
    EXPECT_EQ(info().UARTReplayPosition, 1u);
    ASSERT_EQ(_async_set_free_sample_count(handleOf(0), 0, 2), ApiSuccess);

    // The last line: the list repeats after its own span plus one mean line distance.
    at(3'008);
    ASSERT_EQ(read(index, count), ApiSuccess);
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(count, 1u) << "reported up to the end of the ring";
    EXPECT_EQ(stream[4], static_cast<uint32_t>('C'));
    EXPECT_EQ(stream[5], 3'000u);
    EXPECT_EQ(stream[0], static_cast<uint32_t>('D'));
    EXPECT_EQ(info().UARTReplayPosition, 0u);
    EXPECT_EQ(info().UARTReplayTimeOffset, 4'000u);

    // Two items wait in the ring: the next "AB" does not fit and stays due.
    at(5'008);
    EXPECT_EQ(read(index, count), ApiOverwrite);
    EXPECT_EQ(info().UARTReplayPosition, 0u);
    uint32_t available = 0;
    EXPECT_EQ(_async_read(handleOf(0), 0, nullptr, &available, 0), ApiOverwrite);

    ASSERT_EQ(_async_set_free_sample_count(handleOf(0), 0, 2), ApiSuccess);
    ASSERT_EQ(read(index, count), ApiSuccess);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(stream[2], (2'000'000u << 8) | 'A');
    EXPECT_EQ(stream[3], 5'000u);
    EXPECT_EQ(info().UARTReplayPosition, 1u);
}

TEST_F(SimUartStreamTest, OnlyStreamingActiveChannelsGetItems)
{
    info().UARTLines = {{0, 0, "A"}};
    at(10);
    uint32_t index = 0;
    uint32_t count = 0;
    table.record(0).m_uart_channels[0].words[5] = 0;
    ASSERT_EQ(read(index, count), ApiSuccess);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(info().UARTReplayTimeOffset, 1'000'000u) << "a single line repeats every second";

    table.record(0).m_uart_channels[0].words[5] = 1;
    uart.channelZeroActive = false;
    at(1'000'010);
    ASSERT_EQ(read(index, count), ApiSuccess);
    EXPECT_EQ(count, 0u);

    uart.channelZeroActive = true;
    at(2'000'010);
    ASSERT_EQ(read(index, count), ApiSuccess);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(stream[1], 2'000'000u);
}

TEST_F(SimUartStreamTest, TimedLinesRunOnTheirSampleRate)
{
    info().UARTTimedLines = {{100, "X"}, {300, "Y"}};
    info().UARTTimedLinesSampleRate = 1000.0;
    info().UARTRepeatGap = 50'000;
    uint32_t index = 0;
    uint32_t count = 0;
    at(300'006);
    ASSERT_EQ(read(index, count), ApiSuccess);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(stream[0], static_cast<uint32_t>('X'));
    EXPECT_EQ(stream[1], 100'000u);
    EXPECT_EQ(stream[3], 300'000u);
    EXPECT_EQ(info().UARTReplayTimeOffset, 250'000u);

    // Without a sample rate the lines have no time.
    info().UARTTimedLinesSampleRate = 0.0;
    at(10'000'000);
    ASSERT_EQ(read(index, count), ApiSuccess);
    EXPECT_EQ(count, 0u);
}

TEST_F(SimUartStreamTest, StartOfAChannelOutsideTheUartRestartsNothing)
{
    info().UARTReplayPosition = 4;
    info().UARTReplayTimeOffset = 9;
    EXPECT_EQ(DevStartDmaUart(handleOf(0), 10), ApiFailed);
    EXPECT_EQ(info().UARTReplayPosition, 4u);
    EXPECT_EQ(info().UARTReplayTimeOffset, 9u);
    EXPECT_EQ(DevStartDmaUart(handleOf(0), 9), ApiSuccess);
    EXPECT_EQ(info().UARTReplayPosition, 0u);
    EXPECT_EQ(info().UARTReplayTimeOffset, 1u);
}

} // namespace sim_streams_test
