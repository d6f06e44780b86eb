#include "qorin_api/top_level_api/chips/bus_api/api_main_can.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/can_records.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/chips/bus_api/bus_board_check.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <algorithm>
#include <memory>

namespace api_main_can {

constexpr uint32_t kCanDmaElements = 0x4000;
constexpr int kCanKind = 1;

std::shared_ptr<can::CANBackendProxy> canOf(int nBoardNo)
{
    return QorinBoardMgr::instance()->getBoard(nBoardNo)->getCANBackend();
}

// -1 (every channel) to 3.
bool isChannelArgument(int nChannelNo)
{
    return static_cast<unsigned>(nChannelNo + 1) < 5U;
}

// The stored "Used" setting of a channel of the board's kind: the classic CAN record for kind 1,
// the CAN-FD record otherwise.
bool isChannelUsed(int nBoardNo, int kind, int channel)
{
    const QorinDeviceRecord* record = deviceRecord(nBoardNo);
    if (record == nullptr || channel < 0 || channel >= kCanChannelBlocks)
        return false;
    const auto index = static_cast<size_t>(channel);
    return (kind == kCanKind ? record->m_can_channels[index].used : record->m_canfd_channels[index].used) != 0;
}

// What the start and stop work on: the backend of an open board whose CAN is open, and the
// channel list of the channel argument (-1 .. 3).
struct CanChannels {
    std::shared_ptr<can::CANBackendProxy> backend;
    std::vector<int> channels;
    int kind = 0;
    int result = ERR_NONE;
};

CanChannels openCanChannels(int nBoardNo, int nChannelNo)
{
    CanChannels can;
    can.result = CheckBoardCAN(nBoardNo);
    if (can.result != ERR_NONE)
        return can;
    can.backend = canOf(nBoardNo);
    if (!can.backend->isOpen())
        can.result = ERR_CAN_NOT_OPEN;
    else if (!isChannelArgument(nChannelNo))
        can.result = ERR_INVALID_CHANNEL_NO;
    else // A channel the board lacks gives an empty list: nothing to do.
        (void)GetCANChannelList(&can.channels, &can.kind, nBoardNo, nChannelNo);
    return can;
}

template <class Frame, class Reader>
int readCan(int nBoardNo, Frame* frames, int nMaxFrameCount, int* nRealFrameCount, Reader reader)
{
    if (nRealFrameCount == nullptr || frames == nullptr)
        return ERR_INTERNAL_ERROR;
    *nRealFrameCount = 0;
    if (const int check = CheckBoardCAN(nBoardNo); check != ERR_NONE)
        return check;
    const auto backend = canOf(nBoardNo);
    if (!backend->isStarted())
        return ERR_CAN_NOT_STARTED;
    int count = 0;
    const int result = (backend.get()->*reader)(frames, nMaxFrameCount, &count);
    *nRealFrameCount = count;
    return result;
}

template <class Frame, class Writer>
int writeCan(int nBoardNo, Frame* frames, int nFrameCount, int* nSentFrameCount, Writer writer)
{
    if (nSentFrameCount == nullptr || (frames == nullptr && nFrameCount > 0))
        return ERR_PARAM_INVALID;
    *nSentFrameCount = 0;
    if (const int check = CheckBoardCAN(nBoardNo); check != ERR_NONE)
        return check;
    const auto backend = canOf(nBoardNo);
    int sent = 0;
    const int result = (backend.get()->*writer)(frames, nFrameCount, &sent);
    *nSentFrameCount = sent;
    return result;
}

} // namespace api_main_can

using namespace api_main_can;

// The readers' entry trace and "Call" line; the frame pointer's text names the record type.
#define QN_CAN_READER_TRACE(frameType)                                                                  \
    QORIN_TRACE_SCOPE(3,                                                                                  \
                      " int nBoardNo = {}, " frameType " pCanFrames = 0x{},, int nMaxFrameCount = {},"    \
                      " int* nRealFrameCount = {},",                                                      \
                      nBoardNo, static_cast<const void*>(pCanFrames), nMaxFrameCount,                     \
                      uni::log::pointee(nRealFrameCount));                                                \
    QORIN_LOG_API_CALL()

int CheckBoardCAN(int nBoardNo)
{
    if (const int check = checkOpenBusBoard(nBoardNo); check != ERR_NONE)
        return check;
    const QorinDeviceRecord& record = *deviceRecord(nBoardNo);
    if (record.m_channel_counts.can == 0 && record.m_channel_counts.canfd == 0)
        return ERR_NOT_SUPPORTED_FUNCTION;
    return ERR_NONE;
}

int InternalOpenCAN(int nBoardNo)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {},", nBoardNo);
    QORIN_LOG_FUNC_CALL();
    if (const int check = CheckBoardCAN(nBoardNo); check != ERR_NONE)
        return check;
    QorinBoard* board = QorinBoardMgr::instance()->getBoard(nBoardNo);
    const auto backend = board->getCANBackend();
    if (backend->isOpen())
        return ERR_NONE;
    board->AllocateDMA1BufferCAN(kCanDmaElements);
    return backend->openChannel();
}

int InternalCloseCAN(int nBoardNo)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {},", nBoardNo);
    QORIN_LOG_FUNC_CALL();
    if (const int check = CheckBoardCAN(nBoardNo); check != ERR_NONE)
        return check;
    return canOf(nBoardNo)->closeChannel();
}

int InternalStartCAN(int nBoardNo, int nChannelNo)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int nChannelNo = {},", nBoardNo, nChannelNo);
    QORIN_LOG_API_CALL();
    const CanChannels can = openCanChannels(nBoardNo, nChannelNo);
    if (can.result != ERR_NONE)
        return can.result;
    int result = ERR_NONE;
    for (const int channel : can.channels) {
        if (can.backend->isChannelStarted(channel) || !isChannelUsed(nBoardNo, can.kind, channel))
            continue;
        if (can.backend->startChannel(channel) != ERR_NONE)
            result = ERR_INVALID_IOCTL;
    }
    return result;
}

int InternalStopCAN(int nBoardNo, int nChannelNo)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int nChannelNo = {},", nBoardNo, nChannelNo);
    QORIN_LOG_API_CALL();
    const CanChannels can = openCanChannels(nBoardNo, nChannelNo);
    if (can.result != ERR_NONE || !can.backend->isStarted())
        return can.result;
    int result = ERR_NONE;
    for (const int channel : can.channels) {
        if (can.backend->isChannelStarted(channel) && can.backend->stopChannel(channel) != ERR_NONE)
            result = ERR_CAN_CANNOT_STOP;
    }
    return result;
}

int InternalReadCAN(int nBoardNo, PBOARD_CAN_FRAME pCanFrames, int nMaxFrameCount, int* nRealFrameCount)
{
    QN_CAN_READER_TRACE("PBOARD_CAN_FRAME");
    return readCan(nBoardNo, pCanFrames, nMaxFrameCount, nRealFrameCount, &can::IfCANBackend::readFrames);
}

int InternalReadCANEx(int nBoardNo, PBOARD_CAN_FD_FRAME pCanFrames, int nMaxFrameCount, int* nRealFrameCount)
{
    QN_CAN_READER_TRACE("PBOARD_CAN_FRAME");
    return readCan(nBoardNo, pCanFrames, nMaxFrameCount, nRealFrameCount, &can::IfCANBackend::readFramesEx);
}

int InternalReadCANNg(int nBoardNo, PBOARD_CAN_FD_FRAME_NG pCanFrames, int nMaxFrameCount, int* nRealFrameCount)
{
    QN_CAN_READER_TRACE("PBOARD_CAN_FD_FRAME_NG");
    return readCan(nBoardNo, pCanFrames, nMaxFrameCount, nRealFrameCount, &can::IfCANBackend::readFramesNg);
}

int InternalWriteCAN(int nBoardNo, PBOARD_CAN_FRAME pCanFrames, int nFrameCount, int* nSentFrameCount)
{
    return writeCan(nBoardNo, pCanFrames, nFrameCount, nSentFrameCount, &can::IfCANBackend::writeFrames);
}

int InternalWriteCANEx(int nBoardNo, PBOARD_CAN_FD_FRAME pCanFrames, int nFrameCount, int* nSentFrameCount)
{
    return writeCan(nBoardNo, pCanFrames, nFrameCount, nSentFrameCount, &can::IfCANBackend::writeFramesEx);
}

int InternalErrorCntCAN(int nBoardNo, int nChannelNo, int* nErrorCount)
{
    if (nErrorCount == nullptr)
        return ERR_PARAM_INVALID;
    if (const int check = CheckBoardCAN(nBoardNo); check != ERR_NONE)
        return check;
    const auto backend = canOf(nBoardNo);
    if (!backend->isOpen())
        return ERR_CAN_NOT_OPEN;
    const QorinChannelCounts& counts = deviceRecord(nBoardNo)->m_channel_counts;
    if (nChannelNo < 0 || (nChannelNo >= counts.can && nChannelNo >= counts.canfd))
        return ERR_INVALID_CHANNEL_NO;
    return backend->getErrorCount(nChannelNo, nErrorCount);
}

int InternalFreeFramesCAN(int nBoardNo, int nFrameCount)
{
    if (const int check = CheckBoardCAN(nBoardNo); check != ERR_NONE)
        return check;
    if (nFrameCount < 1)
        return ERR_NONE;
    return canOf(nBoardNo)->freeFrames(nFrameCount);
}

int InternalSetCANChannelCount(int nBoardNo, int nChannelCount)
{
    return canOf(nBoardNo)->setChannelCount(nChannelCount);
}

int GetCANChannelList(std::vector<int>* channels, int* kind, int nBoardNo, int nChannelNo)
{
    channels->clear();
    *kind = 0;
    const QorinDeviceRecord* record = static_cast<unsigned>(nBoardNo) > 128U ? nullptr : deviceRecord(nBoardNo);
    if (record == nullptr)
        return ERR_BOARD_NOT_FOUND;
    const QorinChannelCounts& counts = record->m_channel_counts;
    int channelCount = 0;
    int invalidChannel = ERR_NONE;
    if (counts.can > 0) {
        *kind = kCanKind;
        channelCount = counts.can;
        invalidChannel = ERR_CAN_CHANNEL_NOT_VALID;
    } else if (counts.canfd > 0) {
        *kind = kCanKind + 1;
        channelCount = counts.canfd;
        invalidChannel = ERR_CANFD_CHANNEL_NOT_VALID;
    } else {
        return ERR_NONE;
    }
    // The records hold four channels whatever the board declares.
    channelCount = std::min(channelCount, kCanChannelBlocks);
    if (nChannelNo == -1 || nChannelNo == TARGET_INDEX_ALL) {
        for (int channel = 0; channel < channelCount; ++channel)
            channels->push_back(channel);
        return ERR_NONE;
    }
    if (nChannelNo < 0 || nChannelNo >= channelCount)
        return invalidChannel;
    channels->push_back(nChannelNo);
    return ERR_NONE;
}
