#include "qorinet_api/server/src/data_server_library.h"
#include "qorinet_api/server/src/qorinet_data_server_v2.h"

#include "qorinet_api/server/src/qorinet_data_server_v2_log.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fmt/format.h>

namespace qorinet_api {
namespace dsv2_streams {

using StreamLevel = uni::log::UniLogSeverityLevel;

constexpr int64_t kRateWithoutSampleRate = 2'000'000;
constexpr int64_t kCanStreamFillShare = 100'000'000;
constexpr int32_t kMasterPriority = 99;

// After a channel stop every board's stream flag follows its channels; true when any board
// still has a started channel.
bool recomputeStreamFlags(std::vector<qorinet_api::BoardStreamRecord>& boards,
                          std::array<bool, 4> qorinet_api::BoardStreamRecord::*channels,
                          bool qorinet_api::BoardStreamRecord::*active)
{
    bool any = false;
    for (auto& board : boards) {
        const auto& started = board.*channels;
        board.*active = std::find(started.begin(), started.end(), true) != started.end();
        any = any || board.*active;
    }
    return any;
}

// A query whose result the configuration ignores still leaves a trace.
int queryI32(uint32_t board, int command, const char* name)
{
    int value = 0;
    if (const int result = datalib::getI32(static_cast<int>(board), command, value); result != 0) {
        unilogger_qndsv2().log(StreamLevel::ERROR, "#DS# daq config: brd:{} {} failed: {}", board, name,
                               datalib::errorName(result));
        return 0;
    }
    return value;
}

} // namespace dsv2_streams

using namespace dsv2_streams;

void QorinetDataServerV2::eventBoardCount(uint32_t count)
{
    std::unique_lock lock(boardLock_);
    boards_.assign(count, BoardStreamRecord {});
}

void QorinetDataServerV2::eventDaqConfig(uint32_t board, uint32_t blockSamples)
{
    if (board >= boards_.size())
        return;
    const int adcDelay = queryI32(board, datalib::kBoardAdcDelay, "CMD_BOARD_ADC_DELAY");
    const int scanSize = queryI32(board, datalib::kBufferOneScanSize, "CMD_BUFFER_ONE_SCAN_SIZE");
    const int bufferSize = queryI32(board, datalib::kBufferTotalMemSize, "CMD_BUFFER_TOTAL_MEM_SIZE");
    int64_t bufferEnd = 0;
    if (datalib::getI64(static_cast<int>(board), datalib::kBufferEndPointer, bufferEnd) != 0)
        bufferEnd = 0;

    const std::string target = fmt::format("BoardID{}/AcqProp", board);
    std::string text;
    const bool isMasterOrTiming =
        datalib::getStructText(target, "OperationMode", text) && (text == "Master" || text == "Timing");
    int32_t sampleRate = 0;
    int64_t bytesPerSecond = int64_t {scanSize} * kRateWithoutSampleRate;
    if (datalib::getStructText(target, "SampleRate", text)) {
        const double rate = std::strtod(text.c_str(), nullptr) + 0.5;
        sampleRate = std::isfinite(rate) && rate >= 0 && rate < 2147483647.0 ? static_cast<int32_t>(rate) : 0;
        bytesPerSecond = int64_t {scanSize} * sampleRate;
    }
    const int64_t blockBytes = int64_t {blockSamples} * scanSize;
    {
        std::unique_lock lock(boardLock_);
        BoardStreamRecord& record = boards_[board];
        record.blockSamples = static_cast<int32_t>(std::min<uint32_t>(blockSamples, INT32_MAX));
        record.adcDelay = adcDelay;
        record.scanSize = scanSize;
        record.bufferSize = bufferSize;
        // A block that does not fit 32 bits cannot be sent: no blocks at all then.
        record.blockBytes = blockBytes <= INT32_MAX ? static_cast<int32_t>(blockBytes) : 0;
        record.bufferEnd = bufferEnd;
        record.isMasterOrTiming = isMasterOrTiming;
        record.sampleRate = sampleRate;
        record.bytesPerSecond = bytesPerSecond;
    }
    unilogger_qndsv2().log(StreamLevel::DEBUG, "#DS# daq config: brd:{} seq:{} buf:{}", board, scanSize, bufferSize);
}

void QorinetDataServerV2::eventStartAcquisition(uint32_t board)
{
    if (board >= boards_.size())
        return;
    {
        std::unique_lock lock(boardLock_);
        BoardStreamRecord& record = boards_[board];
        record.acqActive = true;
        record.dataPacketCount = 0;
        record.canPacketCount = 0;
        record.uartPacketCount = 0;
    }
    // The board that drives the clock decides: while another board is master or timing, a
    // start alone does not stream.
    bool streaming = true;
    for (uint32_t other = 0; other < boards_.size(); ++other) {
        if (other != board && boards_[other].isMasterOrTiming)
            streaming = false;
    }
    acqStreaming_ = streaming;
    computeFillLimit();
    receiveError_ = false;
    if (realtime_) {
        auto sampler = std::make_unique<QorinetDataServerSampler>(static_cast<int>(board));
        sampler->setCallback([this](unsigned int which, int& count) { sendDaqData(which, count); });
        sampler->setErrorCallback([this](unsigned int which, int error) {
            if (error == datalib::kErrBufferOverwrite)
                noteSamplerOverwrite(which);
        });
        sampler->start();
        if (!prioritySetter_(*sampler, kMasterPriority))
            unilogger_qndsv2().log(StreamLevel::ERROR, "#DS# sampler of brd:{} runs without real-time priority", board);
        std::lock_guard lock(samplerLock_);
        samplers_.push_back(std::move(sampler));
    }
    unilogger_qndsv2().log(StreamLevel::DEBUG, "#DS# daq started: brd:{}", board);
}

void QorinetDataServerV2::eventStopAcquisition(uint32_t board)
{
    if (board >= boards_.size())
        return;
    BoardStreamRecord& record = boards_[board];
    record.acqActive = false;
    record.acqState = -1;
    const auto anyMaster = std::any_of(boards_.begin(), boards_.end(), [](const auto& b) { return b.isMasterOrTiming; });
    if (record.isMasterOrTiming)
        acqStreaming_ = false;
    else if (!anyMaster)
        acqStreaming_ = std::any_of(boards_.begin(), boards_.end(), [](const auto& b) { return b.acqActive; });
    if (!acqStreaming_) {
        // Samplers first, so that none pushes a block behind the reset.
        destroySamplers();
        std::lock_guard lock(sendMutex_);
        m_snd_queue.reset();
    }
    unilogger_qndsv2().log(StreamLevel::DEBUG, "#DS# daq stopped: brd:{} [{}]", board, acqStreaming_.load());
}

void QorinetDataServerV2::eventCanStarted(uint32_t board, int32_t channel)
{
    if (board < boards_.size()) {
        BoardStreamRecord& record = boards_[board];
        if (channel < 0)
            record.canChannelActive.fill(true);
        else if (channel < 4)
            record.canChannelActive[channel] = true;
        record.canActive = true;
        record.canPacketCount = 0;
        canStreaming_ = true;
    }
    unilogger_qndsv2().log(StreamLevel::DEBUG, "#DS# CAN started: brd:{} chnl:{}", board, channel);
}

void QorinetDataServerV2::eventCanStopped(uint32_t board, int32_t channel)
{
    if (board < boards_.size()) {
        BoardStreamRecord& record = boards_[board];
        if (channel < 0)
            record.canChannelActive.fill(false);
        else if (channel < 4)
            record.canChannelActive[channel] = false;
    }
    canStreaming_ = recomputeStreamFlags(boards_, &BoardStreamRecord::canChannelActive, &BoardStreamRecord::canActive);
    unilogger_qndsv2().log(StreamLevel::DEBUG, "#DS# CAN stopped: brd:{} chnl:{}", board, channel);
}

void QorinetDataServerV2::eventUartStarted(uint32_t board, int32_t channel)
{
    if (board < boards_.size()) {
        BoardStreamRecord& record = boards_[board];
        if (channel >= 0 && channel < 4)
            record.uartChannelActive[channel] = true;
        record.uartActive = true;
        record.uartPacketCount = 0;
        uartStreaming_ = true;
    }
    unilogger_qndsv2().log(StreamLevel::DEBUG, "#DS# UART started: brd:{} chnl:{}", board, channel);
}

void QorinetDataServerV2::eventUartStopped(uint32_t board, int32_t channel)
{
    if (board < boards_.size() && channel >= 0 && channel < 4)
        boards_[board].uartChannelActive[channel] = false;
    uartStreaming_ =
        recomputeStreamFlags(boards_, &BoardStreamRecord::uartChannelActive, &BoardStreamRecord::uartActive);
    unilogger_qndsv2().log(StreamLevel::DEBUG, "#DS# UART stopped: brd:{} chnl:{}", board, channel);
}

bool QorinetDataServerV2::isClientReady() const
{
    return anyListenerOpen_ && m_snd_queue.isRunning();
}

void QorinetDataServerV2::sendDaqData(unsigned int board, int& count)
{
    std::shared_lock boardsLock(boardLock_);
    if (board >= boards_.size())
        return;
    BoardStreamRecord& record = boards_[board];
    if (count <= 0 || record.blockSamples <= 0)
        return;
    if (!isClientReady() && !realtime_)
        return;
    int64_t address = 0;
    datalib::getI64(static_cast<int>(board), datalib::kBufferActSamplePos, address);
    unilogger_qndsv2().log(StreamLevel::DEBUG, "#DS# daq data sent: brd:{} pkt:{} sample_cnt:{}", board,
                           record.dataPacketCount, count);
    const int64_t bufferStart = record.bufferEnd - record.bufferSize;
    if (record.blockBytes <= 0 || record.blockBytes > record.bufferSize || address < bufferStart
        || address >= record.bufferEnd) {
        // Nothing outside the library's buffer is ever read.
        unilogger_qndsv2().log(StreamLevel::ERROR, "#DS# daq brd:{} block of {} bytes at {:#x} outside the buffer", board,
                               record.blockBytes, address);
        return;
    }
    int consumed = 0;
    while (count >= record.blockSamples) {
        if (isClientReady()) {
            std::lock_guard sendLock(sendMutex_);
            const int64_t tail = record.bufferEnd - address;
            prepareDataPacket(packet_, static_cast<uint8_t>(board), reinterpret_cast<const void*>(address),
                              static_cast<uint32_t>(record.blockBytes), record.dataPacketCount, kDataSampleFlags);
            if (tail < record.blockBytes) {
                packet_.secondPayload = reinterpret_cast<const void*>(bufferStart);
                packet_.secondLength = static_cast<uint32_t>(record.blockBytes - tail);
            }
            if (m_snd_queue.pushPacket(packet_) <= 0)
                break;
            ++record.dataPacketCount;
        }
        address += record.blockBytes;
        if (address >= record.bufferEnd)
            address -= record.bufferSize;
        consumed += record.blockSamples;
        count -= record.blockSamples;
    }
    count = consumed;
}

void QorinetDataServerV2::pollBoards(uint64_t& highWaterMark)
{
    auto& logger = unilogger_qndsv2();
    for (uint32_t board = 0; board < boards_.size(); ++board) {
        BoardStreamRecord& record = boards_[board];
        const int nBoard = static_cast<int>(board);
        if (record.acqActive && record.scanSize > 0) {
            int state = 0;
            const int stateResult = datalib::getI32(nBoard, datalib::kAcqState, state);
            if (stateResult != 0 || state != record.acqState) {
                logger.log(StreamLevel::ERROR, "#DS# daq brd:{} acqu_state change:{:08X} -> {:08X} err:{}", board,
                           static_cast<uint32_t>(record.acqState), static_cast<uint32_t>(state),
                           datalib::errorName(stateResult));
                record.acqState = state;
                highWaterMark = 0;
            }
            int available = 0;
            const int availResult = datalib::getI32(nBoard, datalib::kBufferAvailNoSample, available);
            if (availResult != 0) {
                int blockSize = 0;
                int blockCount = 0;
                datalib::getI32(0, datalib::kBuffer0BlockSize, blockSize);
                datalib::getI32(0, datalib::kBuffer0BlockCount, blockCount);
                const int64_t from = int64_t {blockSize} * blockCount;
                logger.log(StreamLevel::ERROR, "#DS# daq brd:{} from:{} diff:{} err:{}", board, from, from - available,
                           datalib::errorName(availResult));
                if (availResult == datalib::kErrBufferOverwrite)
                    sendAcqStreamEnded(board);
                continue;
            }
            if (available > 0 && static_cast<uint64_t>(available) > highWaterMark) {
                logger.log(StreamLevel::ERROR, "#DS# brd:{} act_smp_cnt:{} max_smp_cnt:{}", board, available, highWaterMark);
                highWaterMark = static_cast<uint64_t>(available);
            }
            if (available > 0) {
                int count = available;
                sendDaqData(board, count);
                if (count > 0)
                    datalib::setI32(nBoard, datalib::kBufferFreeNoSample, count);
            }
        }
        if (record.canActive && forwardCanFrames(board) != datalib::kErrBufferOverwrite)
            forwardCanFramesChecked(board);
    }
}

int32_t QorinetDataServerV2::forwardCanFrames(uint32_t board)
{
    return readAndForwardCan(board, false);
}

int32_t QorinetDataServerV2::forwardCanFramesChecked(uint32_t board)
{
    return readAndForwardCan(board, true);
}

int32_t QorinetDataServerV2::readAndForwardCan(uint32_t board, bool checked)
{
    const auto read = hxcorEntryPoints.KaLoReadCANNg;
    if (read == nullptr)
        return datalib::kNoLibrary;
    canBuffer_.resize(size_t {kCanFramesPerRead} * kCanFrameBytes);
    int frames = 0;
    const int result = read(static_cast<int>(board), reinterpret_cast<PBOARD_CAN_FD_FRAME_NG>(canBuffer_.data()),
                            kCanFramesPerRead, &frames);
    if (result != 0) {
        if (result == datalib::kErrBufferOverwrite)
            sendCanStreamEnded(board);
        return result;
    }
    frames = std::clamp(frames, 0, kCanFramesPerRead);
    if (frames == 0)
        return 0;
    if (checked && canBuffer_[0] != 1)
        return datalib::kErrParamInvalid;
    if (isClientReady()) {
        BoardStreamRecord& record = boards_[board];
        pushStreamPacket(board, kDataCanFlags, static_cast<uint32_t>(record.canPacketCount), canBuffer_.data(),
                         static_cast<uint32_t>(frames * kCanFrameBytes));
        ++record.canPacketCount;
    }
    return 0;
}

int32_t QorinetDataServerV2::pollUart()
{
    const auto read = hxcorEntryPoints.KaLoReadDmaUartRawFrame;
    const auto release = hxcorEntryPoints.KaLoFreeDmaUartRawFrame;
    for (uint32_t board = 0; board < boards_.size(); ++board) {
        BoardStreamRecord& record = boards_[board];
        if (!record.uartActive)
            continue;
        if (read == nullptr)
            return datalib::kNoLibrary;
        void* items = nullptr;
        int count = 0;
        const int result = read(static_cast<int>(board), &items, &count);
        if (result != 0) {
            if (result == datalib::kErrBufferOverwrite)
                sendUartStreamEnded(board);
            return result;
        }
        if (count <= 0)
            continue;
        if (isClientReady() && items != nullptr) {
            pushStreamPacket(board, kDataUartFlags, static_cast<uint32_t>(record.uartPacketCount), items,
                             static_cast<uint32_t>(count) * kUartItemBytes);
            ++record.uartPacketCount;
        }
        if (release != nullptr)
            release(static_cast<int>(board), count);
    }
    return 0;
}

void QorinetDataServerV2::pushStreamPacket(uint32_t board, uint8_t flags, uint32_t value, const void* payload,
                                           uint32_t length)
{
    std::lock_guard lock(sendMutex_);
    prepareDataPacket(packet_, static_cast<uint8_t>(board), payload, length, value, flags);
    m_snd_queue.pushPacket(packet_);
}

void QorinetDataServerV2::pushStreamEndedLocked(uint32_t board, uint32_t value)
{
    // Refused silently while no client is attached.
    m_snd_queue.push(buildStreamEnded(static_cast<uint8_t>(board), value));
}

void QorinetDataServerV2::markAcqEnded(uint32_t board)
{
    boards_[board].acqActive = false;
    boards_[board].acqState = -1;
    acqStreaming_ = std::any_of(boards_.begin(), boards_.end(), [](const auto& b) { return b.acqActive; });
}

void QorinetDataServerV2::markCanEnded(uint32_t board)
{
    boards_[board].canActive = false;
    boards_[board].canChannelActive.fill(false);
    canStreaming_ = std::any_of(boards_.begin(), boards_.end(), [](const auto& b) { return b.canActive; });
}

void QorinetDataServerV2::markUartEnded(uint32_t board)
{
    boards_[board].uartActive = false;
    boards_[board].uartChannelActive.fill(false);
    uartStreaming_ = std::any_of(boards_.begin(), boards_.end(), [](const auto& b) { return b.uartActive; });
}

// The flags are cleared before the end packet goes out: whoever reads it sees the stream ended.
void QorinetDataServerV2::sendAcqStreamEnded(uint32_t board)
{
    markAcqEnded(board);
    {
        std::lock_guard lock(sendMutex_);
        pushStreamEndedLocked(board, kInfoAcquisitionEnded);
    }
}

void QorinetDataServerV2::sendCanStreamEnded(uint32_t board)
{
    markCanEnded(board);
    {
        std::lock_guard lock(sendMutex_);
        pushStreamEndedLocked(board, kInfoCanEnded);
    }
}

void QorinetDataServerV2::sendUartStreamEnded(uint32_t board)
{
    markUartEnded(board);
    {
        std::lock_guard lock(sendMutex_);
        pushStreamEndedLocked(board, kInfoUartEnded);
    }
}

void QorinetDataServerV2::computeFillLimit()
{
    int64_t sum = 0;
    for (const auto& board : boards_) {
        if (board.acqActive)
            sum += 3 * board.bytesPerSecond;
        if (board.canActive)
            sum += kCanStreamFillShare;
    }
    if (maxSendQueue_ != 0 && int64_t {maxSendQueue_} < sum)
        sum = maxSendQueue_;
    if (sum <= 0)
        fillLimit_ = kNoFillLimit;
    else
        fillLimit_ = static_cast<uint32_t>(std::min<int64_t>(sum, kLargestFillLimit));
}

void QorinetDataServerV2::onFillLimitReached()
{
    unilogger_qndsv2().log(StreamLevel::ERROR, "#DS# send-queue fill-limit reached!: m_snd_queue.fillSize() > limit ({})",
                           fillLimit_.load());
    m_snd_queue.reset();
    for (uint32_t board = 0; board < boards_.size(); ++board) {
        if (boards_[board].acqActive && boards_[board].scanSize > 0) {
            markAcqEnded(board);
            pushStreamEndedLocked(board, kInfoAcquisitionEnded);
        }
        if (boards_[board].canActive) {
            markCanEnded(board);
            pushStreamEndedLocked(board, kInfoCanEnded);
        }
        if (boards_[board].uartActive) {
            markUartEnded(board);
            pushStreamEndedLocked(board, kInfoUartEnded);
        }
    }
}

int32_t QorinetDataServerV2::appendClockInfo(std::vector<uint8_t>& buffer, uint32_t offset)
{
    std::shared_lock lock(boardLock_);
    const size_t needed = size_t {offset} + boards_.size() * kClockInfoPacketSize;
    if (buffer.size() < needed)
        buffer.resize(needed, 0);
    size_t position = offset;
    for (uint32_t board = 0; board < boards_.size(); ++board) {
        int64_t count = 0;
        if (datalib::getI64(static_cast<int>(board), datalib::kBoardActSampleCount, count) != 0)
            continue;
        std::memcpy(buffer.data() + position + sizeof(QORINetDataHeader), &count, sizeof count);
        buildDataPacket(buffer, static_cast<uint8_t>(board), sizeof count, kInfoSampleCount, kDataInfoFlags,
                        static_cast<uint32_t>(position));
        position += kClockInfoPacketSize;
    }
    return static_cast<int32_t>(position - offset);
}

void QorinetDataServerV2::noteSamplerOverwrite(unsigned int board)
{
    std::lock_guard lock(overwriteLock_);
    overwrittenBoards_.push_back(board);
}

void QorinetDataServerV2::endOverwrittenStreams()
{
    std::vector<uint32_t> boards;
    {
        std::lock_guard lock(overwriteLock_);
        boards.swap(overwrittenBoards_);
    }
    for (const uint32_t board : boards) {
        if (board < boards_.size() && boards_[board].acqActive)
            sendAcqStreamEnded(board);
    }
}

void QorinetDataServerV2::destroySamplers()
{
    std::vector<std::unique_ptr<QorinetDataServerSampler>> samplers;
    {
        std::lock_guard lock(samplerLock_);
        samplers.swap(samplers_);
    }
    // Joined outside the lock: a sampler's callback never needs it, but stopSamplers does.
    samplers.clear();
}

} // namespace qorinet_api
