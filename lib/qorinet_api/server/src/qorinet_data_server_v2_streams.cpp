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

constexpr int32_t kMasterPriority = 99;

// A rate text read as a double, rounded to the nearest whole rate.
int32_t roundedSampleRate(const std::string& text)
{
    const double rate = std::strtod(text.c_str(), nullptr) + 0.5;
    return std::isfinite(rate) && rate >= 0 && rate < 2147483647.0 ? static_cast<int32_t>(rate) : 0;
}

} // namespace dsv2_streams

using namespace dsv2_streams;
using namespace board_streams;

void QorinetDataServerV2::eventDaqConfig(uint32_t board, uint32_t blockSamples)
{
    if (board >= boards_.size())
        return;
    const BoardStreamRecord settings = configureBoard(board, blockSamples, roundedSampleRate, unilogger_qndsv2(), "#DS#");
    unilogger_qndsv2().log(StreamLevel::DEBUG, "#DS# daq config: brd:{} seq:{} buf:{}", board, settings.scanSize,
                           settings.bufferSize);
}

void QorinetDataServerV2::eventStartAcquisition(uint32_t board)
{
    if (board >= boards_.size())
        return;
    beginAcquisition(board);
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
    endAcquisition(board);
    if (!acqStreaming_) {
        // Samplers first, so that none pushes a block behind the reset.
        destroySamplers();
        std::lock_guard lock(sendMutex_);
        m_snd_queue.reset();
    }
    unilogger_qndsv2().log(StreamLevel::DEBUG, "#DS# daq stopped: brd:{} [{}]", board, acqStreaming_.load());
}

void QorinetDataServerV2::logChannelChange(const char* what, uint32_t board, int32_t channel)
{
    unilogger_qndsv2().log(StreamLevel::DEBUG, "#DS# {}: brd:{} chnl:{}", what, board, channel);
}

const uni::log::ChannelLogger& QorinetDataServerV2::channelLogger() const
{
    return unilogger_qndsv2();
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
    if (!blockFitsBuffer(record, address)) {
        // Nothing outside the library's buffer is ever read.
        unilogger_qndsv2().log(StreamLevel::ERROR, "#DS# daq brd:{} block of {} bytes at {:#x} outside the buffer", board,
                               record.blockBytes, address);
        return;
    }
    int consumed = 0;
    while (count >= record.blockSamples) {
        if (isClientReady()) {
            std::lock_guard sendLock(sendMutex_);
            prepareSampleBlock(*this, packet_, board, record, address);
            if (m_snd_queue.pushPacket(packet_) <= 0)
                break;
            ++record.dataPacketCount;
        }
        address = nextBlockAddress(record, address);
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
                // A stream starting or ending changes the state too: only a failed read is an error.
                logger.log(stateResult != 0 ? StreamLevel::ERROR : StreamLevel::DEBUG,
                           "#DS# daq brd:{} acqu_state change:{:08X} -> {:08X} err:{}", board,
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
                    sendAcqStreamEnded(board, availResult);
                continue;
            }
            if (available > 0 && static_cast<uint64_t>(available) > highWaterMark) {
                // A fuller buffer than before is the course of a healthy stream, not a fault.
                logger.log(StreamLevel::DEBUG, "#DS# brd:{} act_smp_cnt:{} max_smp_cnt:{}", board, available,
                           highWaterMark);
                highWaterMark = static_cast<uint64_t>(available);
            }
            if (available > 0) {
                int count = available;
                sendDaqData(board, count);
                if (count > 0) {
                    datalib::setI32(nBoard, datalib::kBufferFreeNoSample, count);
                    ++loopQueued_;
                }
            }
        }
        pollBoardCan(board);
    }
}

void QorinetDataServerV2::pollCan()
{
    for (uint32_t board = 0; board < boards_.size(); ++board)
        pollBoardCan(board);
}

void QorinetDataServerV2::pollBoardCan(uint32_t board)
{
    if (boards_[board].canActive)
        forwardCanFrames(board);
}

void QorinetDataServerV2::pushStreamPacket(uint32_t board, uint8_t flags, uint32_t value, const void* payload,
                                           uint32_t length)
{
    std::lock_guard lock(sendMutex_);
    prepareDataPacket(packet_, static_cast<uint8_t>(board), payload, length, value, flags);
    m_snd_queue.pushPacket(packet_);
    ++loopQueued_;
}

void QorinetDataServerV2::pushStreamEndedLocked(uint32_t board, uint32_t value)
{
    // Refused silently while no client is attached.
    m_snd_queue.push(board_streams::buildStreamEnded(*this, static_cast<uint8_t>(board), value));
}

void QorinetDataServerV2::pushInfoPacket(const std::vector<uint8_t>& packet)
{
    std::lock_guard lock(sendMutex_);
    m_snd_queue.push(packet);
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

int32_t QorinetDataServerV2::appendClockInfo(uni::ByteStorage& buffer, uint32_t offset)
{
    std::shared_lock lock(boardLock_);
    return appendSampleCounts(*this, openBoards_, buffer, offset);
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
            sendAcqStreamEnded(board, datalib::kErrBufferOverwrite);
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
