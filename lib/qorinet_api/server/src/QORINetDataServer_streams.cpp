#include "qorinet_api/server/src/QORINetDataServer.h"

#include "qorinet_api/server/src/data_server_library.h"
#include "qorinet_api/server/src/qorinet_data_server_log.h"

#include <cmath>
#include <cstdlib>

namespace qorinet_api {
namespace dsv1_streams {

using V1StreamLevel = uni::log::UniLogSeverityLevel;

} // namespace dsv1_streams

using namespace dsv1_streams;
using namespace board_streams;

int32_t QORINetDataServer::sampleRateFromText(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    const float rate = std::strtof(begin, &end);
    if (end == begin)
        return 0;
    const double rounded = static_cast<double>(rate) + 0.5;
    return std::isfinite(rounded) && rounded >= 0 && rounded < 2147483648.0 ? static_cast<int32_t>(rounded) : 0;
}

void QORINetDataServer::eventDaqConfig(uint32_t board, uint32_t blockSamples)
{
    if (board >= boards_.size())
        return;
    const BoardStreamRecord settings = configureBoard(board, blockSamples, sampleRateFromText, unilogger_qnds(), "##DS##");
    unilogger_qnds().log(V1StreamLevel::INFO, "##DS## data-acqu config: brd:{} seq:{} buf:{}", board, settings.scanSize,
                         settings.bufferSize);
}

void QORINetDataServer::eventStartAcquisition(uint32_t board)
{
    if (board >= boards_.size())
        return;
    beginAcquisition(board);
    computeFillLimit();
    receiveErrorReported_ = false;
    if (dataSocket_.getDescriptor() == -1)
        openDataConnection();
    unilogger_qnds().log(V1StreamLevel::INFO, "##DS## data-acqu started: brd:{}", board);
}

void QORINetDataServer::eventStopAcquisition(uint32_t board)
{
    if (board >= boards_.size())
        return;
    endAcquisition(board);
    if (!acqStreaming_)
        m_snd_queue.reset();
}

void QORINetDataServer::logChannelChange(const char* what, uint32_t board, int32_t channel)
{
    unilogger_qnds().log(V1StreamLevel::INFO, "##DS## {}: brd:{}  chnl:{}", what, board, channel);
}

const uni::log::ChannelLogger& QORINetDataServer::channelLogger() const
{
    return unilogger_qnds();
}

bool QORINetDataServer::isClientReady() const
{
    return !connecting_ && dataSocket_.getDescriptor() != -1 && m_snd_queue.isRunning();
}

void QORINetDataServer::pollBoard(uint32_t board)
{
    auto& logger = unilogger_qnds();
    BoardStreamRecord& record = boards_[board];
    const int nBoard = static_cast<int>(board);
    if (record.acqActive && record.scanSize > 0) {
        int state = 0;
        const int stateResult = datalib::getI32(nBoard, datalib::kAcqState, state);
        if (stateResult != 0 || state != record.acqState) {
            logger.log(V1StreamLevel::INFO, "##DS## data-acqu: brd:{} acqu_state change: 0x{:04X} --> 0x{:04X} err:{}",
                       board, static_cast<uint32_t>(record.acqState), static_cast<uint32_t>(state),
                       datalib::errorName(stateResult));
        }
        record.acqState = state;
        int available = 0;
        const int availResult = datalib::getI32(nBoard, datalib::kBufferAvailNoSample, available);
        if (availResult != 0) {
            logger.log(V1StreamLevel::INFO, "##DS## data-acqu: brd:{} seq_cnt:{} err:{}", board, available,
                       datalib::errorName(availResult));
            if (availResult == datalib::kErrBufferOverwrite)
                sendAcqStreamEnded(board, availResult);
            return;
        }
        int64_t address = 0;
        datalib::getI64(nBoard, datalib::kBufferActSamplePos, address);
        int released = 0;
        if (isClientReady()) {
            if (available != 0)
                logger.log(V1StreamLevel::INFO, "##DS## data-acqu data sent:  brd:{} pkt:{} seq_cnt:{}", board,
                           record.dataPacketCount, available);
            // Without a whole block, or with none that fits the buffer, nothing goes out.
            while (record.blockSamples >= 1 && record.blockSamples <= available) {
                if (!blockFitsBuffer(record, address)) {
                    logger.log(V1StreamLevel::ERROR, "##DS## data-acqu: brd:{} block of {} bytes at {:#x} outside the buffer",
                               board, record.blockBytes, address);
                    break;
                }
                prepareSampleBlock(*this, packet_, board, record, address);
                if (m_snd_queue.pushPacket(packet_) < 1)
                    break;
                ++record.dataPacketCount;
                address = nextBlockAddress(record, address);
                released += record.blockSamples;
                available -= record.blockSamples;
            }
        } else {
            // No client: the samples are dropped.
            released = available;
        }
        datalib::setI32(nBoard, datalib::kBufferFreeNoSample, released);
    }
    if (record.canActive)
        forwardCanFrames(board);
}

void QORINetDataServer::pushStreamPacket(uint32_t board, uint8_t flags, uint32_t value, const void* payload,
                                         uint32_t length)
{
    prepareDataPacket(packet_, static_cast<uint8_t>(board), payload, length, value, flags);
    m_snd_queue.pushPacket(packet_);
}

void QORINetDataServer::pushInfoPacket(const std::vector<uint8_t>& packet)
{
    m_snd_queue.push(packet);
}

void QORINetDataServer::onFillLimitReached()
{
    auto& logger = unilogger_qnds();
    const uint32_t limit = fillLimit_;
    logger.log(V1StreamLevel::INFO, "##DS## send-queue fill-limit reached!: m_snd_queue.fillSize() > limit ({})", limit);
    logger.log(V1StreamLevel::ERROR, "##DS## send-queue fill-limit reached!: m_snd_queue.fillSize() > limit ({})", limit);
    m_snd_queue.reset();
    for (uint32_t board = 0; board < boards_.size(); ++board) {
        if (boards_[board].acqActive && boards_[board].scanSize > 0)
            sendAcqStreamEnded(board, datalib::kErrBufferNoSpaceLeft);
        if (boards_[board].canActive)
            sendCanStreamEnded(board, datalib::kErrBufferNoSpaceLeft);
        if (boards_[board].uartActive)
            sendUartStreamEnded(board, datalib::kErrBufferNoSpaceLeft);
    }
}

int32_t QORINetDataServer::appendClockInfo(uni::ByteStorage& buffer, uint32_t offset)
{
    std::shared_lock lock(boardLock_);
    return appendSampleCounts(*this, openBoards_, buffer, offset, [](uint32_t board, int64_t count) {
        unilogger_qnds().log(V1StreamLevel::INFO, "##DS## board: {} QORIN_CMD_BOARD_ACT_SAMPLE_COUNT: {}", board, count);
    });
}

} // namespace qorinet_api
