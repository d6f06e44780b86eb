// The UART side of a simulated board's asynchronous stream: replay of the board's UART lines
// and timed lines, or the bytes of the simulated UART device.
#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/sim/acq_sim/if_acq_system_sim.h"
#include "qorin_api/sim/qorin_board_sim.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/sim/sim_status.h"

#include <algorithm>

namespace sim {

namespace {
constexpr int uartChannelType = 7;
constexpr uint64_t microsecondsPerSecond = 1000000;
constexpr uint64_t uartItemBytes = 8;
// Microseconds a line takes on the wire per byte, and the settling time after it.
constexpr uint64_t microsecondsPerByte = 2;
constexpr uint64_t lineSettling = 4;

void storeUartItem(acq_sim::MeasurementBuffer& ring, uint32_t first, uint32_t second)
{
    const uint32_t item[2] = {first, second};
    ring.writeCursor().store(item, uartItemBytes);
    ring.advanceWrite(1);
}
} // namespace

std::vector<int> QorinBoardSim::streamingUartChannels() const
{
    std::vector<int> channels;
    qorin::IfUartBackend* backend = boardAccess().getUartBackend(board());
    if (backend == nullptr || boardNumber_ >= static_cast<uint32_t>(kDeviceTableSize))
        return channels;
    const QorinDeviceRecord& record = deviceTable().records[boardNumber_];
    const int count = std::min(boardAccess().getDeviceParam(board(), uartChannelType), kUartChannelBlocks);
    for (int channel = 0; channel < count; ++channel) {
        if (backend->isChannelStarted(channel) && record.m_uart_channels[static_cast<size_t>(channel)].streamEnable() != 0)
            channels.push_back(channel);
    }
    return channels;
}

uint32_t QorinBoardSim::putUartText(const std::string& text, uint64_t timeWord, uint64_t step, uint64_t stamp)
{
    const std::vector<int> channels = streamingUartChannels();
    const uint64_t wholeSeconds = stamp / microsecondsPerSecond * microsecondsPerSecond;
    uint32_t written = 0;
    for (const char byte : text) {
        for (size_t channel = 0; channel < channels.size(); ++channel) {
            storeUartItem(*streamBuffer_, static_cast<uint32_t>(wholeSeconds << 8 | static_cast<uint8_t>(byte)),
                          static_cast<uint32_t>(timeWord));
            timeWord += step;
            ++written;
        }
    }
    return written;
}

uint32_t QorinBoardSim::replayUartEntries(const std::vector<UartReplayEntry>& entries, bool& lost)
{
    SimulationInfo& info = *simulationInfo_;
    const uint64_t now = elapsedTime(microsecondsPerSecond);
    const uint64_t offset = info.UARTReplayTimeOffset < 2 ? 0 : info.UARTReplayTimeOffset;
    const uint64_t channels = streamingUartChannels().size();
    uint64_t position = info.UARTReplayPosition;
    uint32_t produced = 0;
    for (; position < entries.size(); ++position) {
        const UartReplayEntry& entry = entries[position];
        const uint64_t length = entry.text->size();
        if (now < entry.time + offset + microsecondsPerByte * length + lineSettling)
            break;
        // A line that does not fit is kept for the next read.
        if (streamBuffer_->freeBlocks() < length * channels) {
            lost = true;
            break;
        }
        produced += putUartText(*entry.text, entry.time + offset, microsecondsPerByte, entry.stamp + offset);
    }
    if (position >= entries.size()) {
        uint64_t next = offset;
        if (entries.size() == 1) {
            next += microsecondsPerSecond;
        } else {
            const uint64_t first = entries.front().time;
            const uint64_t last = entries.back().time;
            const uint64_t span = last > first ? last - first : 0;
            next += span + (info.UARTRepeatGap != 0 ? info.UARTRepeatGap : span / (entries.size() - 1));
        }
        info.UARTReplayTimeOffset = next;
        position = 0;
    }
    info.UARTReplayPosition = position;
    return produced;
}

uint32_t QorinBoardSim::readUartLoopback()
{
    qorin::IfUartBackend* backend = boardAccess().getUartBackend(board());
    if (boardAccess().getDeviceParam(board(), uartChannelType) <= 0 || backend == nullptr ||
        !backend->isChannelStarted(0))
        return 0;
    uint32_t produced = 0;
    uint8_t byte = 0;
    // A full ring leaves the bytes in the device for the next read.
    while (streamBuffer_->freeBlocks() != 0 && uart_.readByte(byte) == ApiSuccess) {
        storeUartItem(*streamBuffer_, byte, 0);
        ++produced;
        ++simulationInfo_->UARTReplayPosition;
    }
    return produced;
}

uint32_t QorinBoardSim::readUart(uint32_t& index, uint32_t& count, uint32_t& overflow)
{
    if (!beginStreamRead(index, count, overflow) || !streamBuffer_->hasMemory())
        return ApiSuccess;
    const SimulationInfo& info = *simulationInfo_;
    bool lost = false;
    uint32_t produced = 0;
    if (info.UARTReplay) {
        std::vector<UartReplayEntry> entries;
        if (!info.UARTLines.empty()) {
            for (const UartReplayLine& line : info.UARTLines)
                entries.push_back({line.lineTime, line.startTime, &line.text});
            produced = replayUartEntries(entries, lost);
        } else if (!info.UARTTimedLines.empty()) {
            // Without a sample rate the sample indices have no time.
            const double rate = info.UARTTimedLinesSampleRate;
            if (rate > 0.0) {
                for (const auto& [sample, text] : info.UARTTimedLines) {
                    const auto time =
                        static_cast<uint64_t>(static_cast<double>(sample) / rate * microsecondsPerSecond);
                    entries.push_back({time, time, &text});
                }
                produced = replayUartEntries(entries, lost);
            }
        } else {
            produced = readUartLoopback();
        }
    }
    index = streamBuffer_->readBlockIndex();
    const uint64_t toEnd = streamBuffer_->scansPerBlock() * (streamBuffer_->blockCount() - index);
    count = static_cast<uint32_t>(std::min<uint64_t>(produced, toEnd));
    return lost ? ApiOverwrite : ApiSuccess;
}

} // namespace sim
