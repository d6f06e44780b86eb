/*
 * Sends stored CAN and CAN-FD settings to the board's CAN backend through one loop that serves
 * both kinds. A ChannelKind tells runChannelLoop which count, which flags and which update
 * function to use. Each update function begins with startChannelUpdate, which refuses a closed
 * board or a running channel and then switches the termination; after that the bit rates are
 * checked and the setup is handed over. Failures are merged with combineResult, so one failing
 * channel does not keep the next from being updated. CAN-FD ends with a post-update pass over its
 * channels.
 */
#include "qorin_api/top_level_api/updaters/param_update_channels/param_update_channel_can.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/units/result_merge.h"

#include <cstdio>
#include <memory>

namespace can_update_detail {

// The record has room for this many channels per kind, whatever count the board reports, so loops
// over its arrays need both limits.
constexpr int kRecordChannels = kCanChannelBlocks;

// The member pointers let the loop reach the CAN or CAN-FD fields of any record without a branch.
// A further kind needs just another constant of this type, provided its flags have the same array
// type.
struct ChannelKind {
    const char* startText;
    const char* doneText;
    int32_t QorinChannelCounts::*count;
    std::array<uint8_t, kCanChannelBlocks> QorinDeviceRecord::*changed;
    int (*update)(int, int);
    int notValid;
};

// The loop both kinds share: changed channels among the selected ones, flags cleared after
// each attempt whatever its result.
int runChannelLoop(int board, int request, const ChannelKind& kind)
{
    QORIN_LOG_DEBUG("{}", kind.startText);
    // Must come before deviceRecord, whose result is dereferenced at once.
    if (!isDeviceTableIndex(board))
        return ERR_BOARD_NOT_FOUND;
    QorinDeviceRecord& record = *deviceRecord(board);
    const int count = record.m_channel_counts.*kind.count;
    // The group value stands for every channel: CAN targets have no groups.
    const bool all = request == TARGET_INDEX_ALL || request == TARGET_INDEX_GROUP;
    int result = 0;
    // A single channel must lie within the board's count and the record's arrays; this also stops
    // negative numbers that are not one of the two group codes.
    if (!all && (request < 0 || request >= count || request >= kRecordChannels)) {
        QN_CMD_LOG_RESULT(kind.notValid);
        return kind.notValid;
    }
    for (int i = 0; i < count && i < kRecordChannels; ++i) {
        if (!all && i != request)
            continue;
        // A reference, so that clearing it below changes the record itself.
        uint8_t& changed = (record.*kind.changed)[static_cast<size_t>(i)];
        // A selected channel without the flag is passed over and leaves the result at 0.
        if (changed == 1) {
            const int r = kind.update(board, i);
            QN_CMD_LOG_RESULT(r);
            result = combineResult(result, r);
            changed = 0;
        }
        if (!all)
            break;
    }
    if (all && count > kRecordChannels) {
        QN_CMD_LOG_RESULT(kind.notValid);
        result = combineResult(result, kind.notValid);
    }
    return result;
}

// Board open and channel stopped: 0, or the refusal (logged; classic CAN also prints it).
int checkChannelState(const QorinDeviceRecord& record, can::IfCANBackend* backend, int channel, bool print)
{
    // The order of the tests decides the answer: a closed board is reported first, then a missing
    // backend, then a running channel. The null test also keeps isChannelStarted from being called
    // without a backend.
    int refusal = 0;
    const char* line = nullptr;
    if (record.m_opened == 0) {
        refusal = ERR_BOARD_NOT_OPEN;
        line = "Board not open";
    } else if (backend == nullptr || backend->isChannelStarted(channel)) {
        refusal = backend == nullptr ? static_cast<int>(ERR_INTERNAL_ERROR) : static_cast<int>(ERR_CAN_ALREADY_STARTED);
        line = "already started";
    }
    if (refusal != 0) {
        // A missing backend shares the branch that sets "already started"; the text would be wrong
        // for it, so nothing is printed.
        if (print && refusal != ERR_INTERNAL_ERROR)
            std::printf("%s\n", line);
        QN_CMD_LOG_RESULT(refusal);
    }
    return refusal;
}

// The termination step's result; the new termination stays even when a later step fails.
int switchTermination(int board, int channel)
{
    const auto backends = QorinBoardMgr::instance()->getBoard(board)->getBackends();
    const auto updater = backends != nullptr ? backends->getParamUpdateCAN() : nullptr;
    int result = 0;
    // A missing updater is an error of this step alone. The caller keeps it as the termination
    // result and goes on with the channel's settings.
    if (updater == nullptr) {
        QORIN_LOG_ERROR("BoardId {}: CAN termination updater unavailable in UpdateCANQorin_CAN", board);
        result = ERR_INTERNAL_ERROR;
    } else {
        result = updater->updateTermination(board, channel);
    }
    QN_CMD_LOG_RESULT(result);
    return result;
}

// What a channel update starts with: the backend, the refusal of a closed board or running
// channel (nothing else done then), else the termination result.
struct ChannelUpdateStart {
    // The shared pointer keeps the backend alive until the update is finished.
    std::shared_ptr<can::IfCANBackend> backend;
    int refusal = 0;
    int termination = 0;
};

// The state check has to precede the termination switch, otherwise the bus of a running channel
// would be altered.
ChannelUpdateStart startChannelUpdate(int board, int channel, bool print)
{
    ChannelUpdateStart start;
    start.backend = QorinBoardMgr::instance()->getBoard(board)->getCANBackendIf();
    start.refusal = checkChannelState(*deviceRecord(board), start.backend.get(), channel, print);
    if (start.refusal == 0)
        start.termination = switchTermination(board, channel);
    return start;
}

} // namespace can_update_detail

using namespace can_update_detail;

// The board number must be a valid index and the channel must lie in the record, which
// runChannelLoop ensures for its calls. A failed termination does not stop the update; it is
// merged into the final result.
int updateChannelCAN(int nBoardNo, int nChannelNo)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int nChannelNo = {},", nBoardNo, nChannelNo);
    const ChannelUpdateStart start = startChannelUpdate(nBoardNo, nChannelNo, true);
    if (start.refusal != 0)
        return start.refusal;
    const QorinDeviceRecord& record = *deviceRecord(nBoardNo);
    const auto& backend = start.backend;

    const QorinCanChannelProps& p = record.m_can_channels.at(static_cast<size_t>(nChannelNo));
    // The second argument is 0 here and for the nominal CAN-FD rate, and 1 for the data rate. Null
    // means that the rate cannot be used; the termination has been switched by then.
    const auto rate = backend->getAchievableBaudRate(static_cast<uint32_t>(p.baudRate), 0, nChannelNo);
    if (rate == nullptr)
        return ERROR_CAN_BAUDRATE_NOT_VALID;
    CanChannelSetup setup {};
    setup.used = p.used != 0 ? 1 : 0;
    setup.baudRate = static_cast<uint32_t>(p.baudRate);
    setup.listenOnly = p.listenOnly != 0 ? 1 : 0;
    setup.loopback = p.loopback != 0 ? 1 : 0;
    setup.termination = p.termination;
    setup.phyLayer = p.phyLayer;
    setup.syncCounter = p.syncCounter;
    setup.further = p.further;
    // The rate the backend can reach goes here, while baudRate above keeps the requested one.
    setup.baudRateWord = static_cast<int32_t>(rate->baudRate);
    const int set = backend->setChannelPropertyCAN(nChannelNo, setup);
    QN_CMD_LOG_RESULT(set);
    return combineResult(start.termination, set);
}

// Works like updateChannelCAN, but with two rates and explicit bit timing, and without printing a
// refusal to the console.
int updateChannelCANFD(int nBoardNo, int nChannelNo)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int nChannelNo = {},", nBoardNo, nChannelNo);
    const ChannelUpdateStart start = startChannelUpdate(nBoardNo, nChannelNo, false);
    if (start.refusal != 0)
        return start.refusal;
    const QorinDeviceRecord& record = *deviceRecord(nBoardNo);
    const auto& backend = start.backend;

    const QorinCanFdChannelProps& p = record.m_canfd_channels.at(static_cast<size_t>(nChannelNo));
    const auto nominal = backend->getAchievableBaudRate(static_cast<uint32_t>(p.baudRate), 0, nChannelNo);
    const auto data = backend->getAchievableBaudRate(static_cast<uint32_t>(p.baudRateHigh), 1, nChannelNo);
    // The data phase may not be slower than the nominal one: 500000 with 250000 is refused, 500000
    // with 500000 passes. The rates compared are the achievable ones, not the requested ones.
    if (nominal == nullptr || data == nullptr || data->baudRate < nominal->baudRate)
        return ERROR_CANFD_BAUDRATE_NOT_VALID;
    tagBOARD_CAN_FD_PARAM param {};
    param.used = p.used != 0 ? 1 : 0;
    param.nominalBitRate = nominal->baudRate;
    param.dataBitRate = data->baudRate;
    param.listenOnly = p.listenOnly != 0 ? 1 : 0;
    param.loopback = p.loopback != 0 ? 1 : 0;
    // Only a stored 1 switches this on, and likewise txSelfAcknowledge, whereas used, listenOnly
    // and loopback accept any nonzero value.
    param.writeFrameRetransmit = p.writeFrameRetransmit == 1 ? 1 : 0;
    param.termination = static_cast<uint32_t>(p.termination);
    param.phyLayer = static_cast<uint32_t>(p.phyLayer);
    param.syncCounter = static_cast<uint32_t>(p.syncCounter);
    param.nominalSamplePoint = p.bitTiming.SamplePoint;
    // Both jump widths are fixed at 1; the other timing values come from the stored settings and
    // are not recalculated from the achievable rates.
    param.nominalSjw = 1;
    param.nominalTSeg1 = static_cast<uint8_t>(p.bitTiming.TSeg1);
    param.nominalTSeg2 = static_cast<uint8_t>(p.bitTiming.TSeg2);
    param.nominalPrescaler = static_cast<uint32_t>(p.bitTiming.Prescaler);
    param.dataSamplePoint = p.bitTimingHigh.SamplePoint;
    param.dataSjw = 1;
    param.dataTSeg1 = static_cast<uint8_t>(p.bitTimingHigh.TSeg1);
    param.dataTSeg2 = static_cast<uint8_t>(p.bitTimingHigh.TSeg2);
    param.dataPrescaler = static_cast<uint32_t>(p.bitTimingHigh.Prescaler);
    param.txSelfAcknowledge = p.txAcknowledge == 1 ? 1 : 0;
    const int set = backend->setChannelProperty(nChannelNo, param);
    QN_CMD_LOG_RESULT(set);
    return combineResult(start.termination, set);
}

// Needs no change flag and does not ask whether the channel is running. Without a backend it
// answers ERR_INTERNAL_ERROR.
int postUpdateChannelCANFD(int nBoardNo, int nChannelNo)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int nChannelNo = {},", nBoardNo, nChannelNo);
    const std::shared_ptr<can::IfCANBackend> backend = QorinBoardMgr::instance()->getBoard(nBoardNo)->getCANBackendIf();
    const int result = backend != nullptr ? backend->postUpdateChore(nChannelNo) : static_cast<int>(ERR_INTERNAL_ERROR);
    QN_CMD_LOG_RESULT(result);
    return result;
}

int ParamUpdateChannelCAN(int nBoardNo, int nChannelNo)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int nChannelNo = {},", nBoardNo, nChannelNo);
    static constexpr ChannelKind kCan {"Start CAN Update Loop", "CAN Done ", &QorinChannelCounts::can,
                                       &QorinDeviceRecord::canChanged, updateChannelCAN, ERR_CAN_CHANNEL_NOT_VALID};
    const int result = runChannelLoop(nBoardNo, nChannelNo, kCan);
    QORIN_LOG_DEBUG("{} int ReturnError = {},", kCan.doneText, result);
    return result;
}

int ParamUpdateChannelCANFD(int nBoardNo, int nChannelNo)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int nChannelNo = {},", nBoardNo, nChannelNo);
    static constexpr ChannelKind kCanFd {"Start CANFD Update Loop", "CANFD Done ", &QorinChannelCounts::canfd,
                                         &QorinDeviceRecord::canFdChanged, updateChannelCANFD,
                                         ERR_CANFD_CHANNEL_NOT_VALID};
    int result = runChannelLoop(nBoardNo, nChannelNo, kCanFd);
    // The loop may have refused the board number, so it is tested again before the record is used.
    if (isDeviceTableIndex(nBoardNo)) {
        const int count = deviceRecord(nBoardNo)->m_channel_counts.canfd;
        // Runs for unselected channels too, and even when the requested channel was refused above.
        for (int j = 0; j < count && j < kRecordChannels; ++j)
            result = combineResult(result, postUpdateChannelCANFD(nBoardNo, j));
    }
    QORIN_LOG_DEBUG("{} int ReturnError = {},", kCanFd.doneText, result);
    return result;
}
