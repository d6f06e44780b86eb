// The asynchronous stream ring of a simulated board and its CAN side: replay of the board's
// CAN data, the transmit rings and the loop-back of sent frames.
#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/low_level_api/can_tx_frame.h"
#include "qorin_api/sim/acq_sim/board/acq_board_time_base.h"
#include "qorin_api/sim/acq_sim/if_acq_system_sim.h"
#include "qorin_api/sim/qorin_board_sim.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/sim/sim_status.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace sim {

namespace {
constexpr double loopbackFrameSpacing = 0.0001; // seconds
constexpr int canFdChannelType = 5;
constexpr int canChannelType = 4;

bool layRing(acq_sim::MeasurementBuffer& ring, uint8_t* memory, uint32_t elementSize, uint32_t elementCount)
{
    if (elementSize > INT32_MAX || elementCount > INT32_MAX)
        return false;
    return ring.attach(static_cast<int32_t>(elementSize), 1, static_cast<int32_t>(elementCount), memory);
}
} // namespace

uint64_t QorinBoardSim::acquisitionElapsedTime(const QorinBoardSim& board, uint64_t unitsPerSecond)
{
    if (board.system_ == nullptr)
        return 0;
    const std::shared_ptr<acq_sim::AcqBoardTimeBase> timeBase = board.acqSystem().timeBase(board.boardNumber_);
    return timeBase ? timeBase->elapsedTime(unitsPerSecond) : 0;
}

bool QorinBoardSim::beginStreamRead(uint32_t& index, uint32_t& count, uint32_t& overflow) const
{
    index = 0;
    count = 0;
    overflow = 0;
    return system_ != nullptr && simulationInfo_ != nullptr && acqSystem().timeBase(boardNumber_) != nullptr;
}

double QorinBoardSim::acquisitionSeconds() const
{
    const acq_sim::AcquisitionTime time = acqSystem().acquisitionTime(boardNumber_);
    return static_cast<double>(time.seconds) + static_cast<double>(time.nanoseconds) / 1e9;
}

uint32_t QorinBoardSim::initAsyncDma(uint8_t* memory, uint32_t elementSize, uint32_t elementCount)
{
    if (can::IfCANDataSimulationBackend* data = boardAccess().getCANDataSimulationBackend(board()))
        data->clearWrittenFrames();
    canFramesDropped_ = false;
    return boolStatus(layRing(*streamBuffer_, memory, elementSize, elementCount));
}

acq_sim::MeasurementBuffer& QorinBoardSim::txBuffer(int channel)
{
    std::shared_ptr<acq_sim::MeasurementBuffer>& ring = txBuffers_[channel];
    if (!ring)
        ring = std::make_shared<acq_sim::MeasurementBuffer>();
    return *ring;
}

uint32_t QorinBoardSim::initTxBuffer(int channel, uint8_t* memory, uint32_t elementSize, uint32_t elementCount)
{
    return boolStatus(layRing(txBuffer(channel), memory, elementSize, elementCount));
}

uint32_t QorinBoardSim::canTxGetFramesBuffAvail(int channel, uint32_t* out)
{
    if (out == nullptr)
        return ApiNullParam;
    *out = txBuffer(channel).freeBlocks();
    return ApiSuccess;
}

uint32_t QorinBoardSim::canTxGetWritePtr(int channel, void** out)
{
    if (out == nullptr)
        return ApiNullParam;
    *out = txBuffer(channel).writeCursor().address();
    return ApiSuccess;
}

uint32_t QorinBoardSim::canTxCommitFrames(int channel, int count)
{
    acq_sim::MeasurementBuffer& ring = txBuffer(channel);
    // More frames than the ring holds were never written.
    if (count < 0 || static_cast<uint64_t>(count) > ring.blockCount())
        return ApiFailed;
    ring.advanceWrite(static_cast<uint64_t>(count));
    can::IfCANBackend* backend = boardAccess().getCANBackend(board());
    can::IfCANDataSimulationBackend* data = boardAccess().getCANDataSimulationBackend(board());
    if (backend != nullptr && data != nullptr && ring.hasMemory() && backend->isLoopbackEnabled(channel)) {
        // Records of the backend's own size: a transmit ring holds the frames the backend wrote.
        const uint32_t frameSize = data->getRawFrameSize();
        std::vector<uint8_t> record(frameSize);
        acq_sim::MeasurementBuffer::Cursor cursor = ring.readCursor();
        for (int frame = 0; frame < count; ++frame) {
            cursor.load(record.data(), frameSize);
            queueLoopedBack(*data, record.data());
            cursor.advance(frameSize);
        }
    }
    ring.advanceRead(static_cast<uint64_t>(count));
    return ApiSuccess;
}

// The backend keeps at most what the receive ring holds, so the frames waiting for a read
// never outgrow the ring they will be taken into; what it drops, the next read reports.
void QorinBoardSim::queueLoopedBack(can::IfCANDataSimulationBackend& data, const uint8_t* record)
{
    if (!data.queueWrittenFrame(record))
        canFramesDropped_ = true;
}

uint32_t QorinBoardSim::writeCanFrame(const CanTxFrame& frame)
{
    if (simulationInfo_ == nullptr || simulationInfo_->CANDataLoaded)
        return ApiSuccess;
    can::IfCANBackend* backend = boardAccess().getCANBackend(board());
    can::IfCANDataSimulationBackend* data = boardAccess().getCANDataSimulationBackend(board());
    if (backend == nullptr || data == nullptr || !backend->isLoopbackEnabled(CanTxFrame::loopbackChannel(frame.controlWord())))
        return ApiSuccess;
    // The backend reads a whole record of its size: never past the end of the frame.
    std::vector<uint8_t> record(std::max<size_t>(data->getRawFrameSize(), sizeof frame));
    std::memcpy(record.data(), &frame, sizeof frame);
    queueLoopedBack(*data, record.data());
    return ApiSuccess;
}

uint32_t QorinBoardSim::readCanFrames(uint32_t& index, uint32_t& count, uint32_t& overflow)
{
    if (!beginStreamRead(index, count, overflow) || !boardAccess().getDeviceStateFlag(board()))
        return ApiSuccess;
    const double now = acquisitionSeconds();
    return simulationInfo_->CANDataLoaded ? readCanReplay(now, count, overflow)
                                          : readCanPending(now, count, overflow);
}

uint32_t QorinBoardSim::readCanReplay(double now, uint32_t& count, uint32_t& overflow)
{
    can::IfCANBackend* backend = boardAccess().getCANBackend(board());
    can::IfCANDataSimulationBackend* data = boardAccess().getCANDataSimulationBackend(board());
    const std::vector<SIMULATION_CAN_FRAME>& frames = simulationInfo_->CANFrames;
    if (backend == nullptr || data == nullptr || frames.empty())
        return ApiSuccess;
    const int fdChannels = boardAccess().getDeviceParam(board(), canFdChannelType);
    const int channels = fdChannels != 0 ? fdChannels : boardAccess().getDeviceParam(board(), canChannelType);
    const uint64_t frameSize = data->getRawFrameSize();
    const uint64_t ringBytes = streamBuffer_->sizeBytes();
    const double offset = simulationInfo_->CANReplayTimeOffset;
    uint8_t* destination = streamBuffer_->data();
    uint32_t written = 0;
    size_t position = simulationInfo_->CANReplayIndex < 0 ? frames.size()
                                                           : static_cast<size_t>(simulationInfo_->CANReplayIndex);
    for (; position < frames.size() && frames[position].timestamp + offset < now; ++position) {
        for (int channel = 0; channel < channels; ++channel) {
            if (!backend->isChannelStarted(channel) || !backend->isChannelUsed(channel))
                continue;
            if ((written + 1) * frameSize > ringBytes) {
                overflow = 1;
                return ApiSuccess;
            }
            data->encodeSimulatedFrame(channel, frames[position], destination, offset + frames[position].timestamp);
            destination += frameSize;
            ++written;
        }
    }
    if (position >= frames.size()) {
        // The list repeats, shifted by its own length in time.
        simulationInfo_->CANReplayTimeOffset = offset + frames.back().timestamp;
        position = 0;
    }
    simulationInfo_->CANReplayIndex = static_cast<int32_t>(position);
    count = written;
    return ApiSuccess;
}

uint32_t QorinBoardSim::readCanPending(double now, uint32_t& count, uint32_t& overflow)
{
    can::IfCANDataSimulationBackend* data = boardAccess().getCANDataSimulationBackend(board());
    if (data == nullptr)
        return ApiSuccess;
    const uint64_t frameSize = data->getRawFrameSize();
    const uint64_t ringBytes = streamBuffer_->sizeBytes();
    // Frames already dropped are told before any is taken: the read that reports the overflow
    // delivers nothing, and what the queue kept comes with the next one.
    if (canFramesDropped_.exchange(false)) {
        overflow = 1;
        return ApiSuccess;
    }
    uint8_t* destination = streamBuffer_->data();
    uint32_t written = 0;
    while (data->hasWrittenFrames()) {
        now += loopbackFrameSpacing;
        if (canReplayTime_ > now)
            break;
        if ((written + 1) * frameSize > ringBytes) {
            overflow = 1;
            return ApiSuccess;
        }
        if (!data->takeWrittenFrame(destination, now))
            break;
        const auto [seconds, nanoseconds] = data->getRawFrameTime(destination);
        canReplayTime_ = static_cast<double>(seconds) + static_cast<double>(nanoseconds) / 1e9;
        destination += frameSize;
        ++written;
    }
    count = written;
    return ApiSuccess;
}

uint32_t QorinBoardSim::asyncSetFreeSampleCount(uint32_t count)
{
    streamBuffer_->advanceRead(count);
    return ApiSuccess;
}

} // namespace sim
