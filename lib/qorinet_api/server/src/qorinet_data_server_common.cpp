/*
 * Carries calls from other threads to the server thread as queued events and keeps the board table
 * that both sides read. The public calls pack their arguments into a payload and post it, or send
 * it and wait for the result; handleEvents, on the server thread, takes the events and
 * dispatchEvent hands them to their handlers. While the thread is not running, several calls apply
 * their change directly instead. boardLock_ guards what callers read from the table, and
 * tableWritesQueued_ tells a start check whether a change is still waiting. The stream helpers at
 * the end forward bus data and keep the flags the server loop polls by.
 */
#include "qorinet_api/server/src/qorinet_data_server_common.h"

#include "qorinet_api/server/src/data_server_library.h"

#include <cstring>

namespace qorinet_api {
namespace dscommon {

// Bytes the payload buffer keeps between events. A board and channel pair takes 8; a connection
// event passes the limit once its address is longer than 24 characters, since 8 + 24 = 32.
constexpr size_t kEventPayloadKeep = 32;

} // namespace dscommon

QorinetDataServerCommon::QorinetDataServerCommon(std::string threadName, uint32_t maxSendQueue)
    : uni::Thread(std::move(threadName), true), maxSendQueue_(maxSendQueue), eventPayload_(dscommon::kEventPayloadKeep)
{
}

// Blocks the caller until the new thread has called announceRunning, which posts the gate. The
// result is set to 1 before the thread exists, so the 0 written by the thread cannot be
// overwritten here.
int32_t QorinetDataServerCommon::start()
{
    startResult_ = 1;
    uni::Thread::start();
    startGate_.wait();
    return startResult_;
}

// Both values are written before the gate is posted, so start() reads the finished result.
// Clearing the stop flag here lets a stopped server run again; a stop request is not lost by it,
// because it arrives as an event and is handled later, in the loop.
void QorinetDataServerCommon::announceRunning()
{
    startResult_ = 0;
    stopRequested_ = false;
    startGate_.post();
}

void QorinetDataServerCommon::stopThread()
{
    // Without a thread to take it, the stop event would stay queued and could end the next run.
    if (threadState() == Idle)
        return;
    // Posted before the join: the event both ends a wait in progress and sets stopRequested_,
    // which the server loop tests.
    events_.post(EventStop, nullptr, 0);
    uni::Thread::stop();
}

void QorinetDataServerCommon::connectionUp(int32_t commandVersion, const std::string& clientAddress,
                                           uint32_t clientDataPort)
{
    // Layout: command version in bytes 0 to 3, data port in bytes 4 to 7, then the address without
    // a terminator, its length following from the payload's. An address of 11 characters gives 19
    // bytes. The handler has to read the same offsets.
    std::vector<uint8_t> payload(8 + clientAddress.size());
    std::memcpy(payload.data(), &commandVersion, 4);
    std::memcpy(payload.data() + 4, &clientDataPort, 4);
    std::memcpy(payload.data() + 8, clientAddress.data(), clientAddress.size());
    events_.post(EventConnectionUp, payload.data(), static_cast<int32_t>(payload.size()));
}

void QorinetDataServerCommon::connectionDown()
{
    events_.post(EventConnectionDown, nullptr, 0);
}

// Resizes the two tables at different times: openBoards_ at once on the caller's thread, boards_
// when the event is handled. Until then their sizes can differ, so an index checked against one is
// not valid for the other.
int32_t QorinetDataServerCommon::setBoardCount(uint32_t count)
{
    {
        std::unique_lock lock(boardLock_);
        openBoards_.assign(count, false);
    }
    // Raised before the post, here and in the other calls that change the table. Raised
    // afterwards, a start check in between would find 0 and read the table while the change is
    // still queued.
    ++tableWritesQueued_;
    events_.post(EventBoardCount, &count, sizeof count);
    return 0;
}

// Waits for the server thread to apply the settings, so that after a result of 0 the getters
// answer the new figures.
int32_t QorinetDataServerCommon::configureDaq(uint32_t board, uint32_t blockSamples)
{
    const State state = threadState();
    if (state != Starting && state != Running) {
        // Nobody would complete the event: apply it here, as configure does.
        eventDaqConfig(board, blockSamples);
        return 0;
    }
    const uint32_t payload[2] = {board, blockSamples};
    // handleEvent lowers the count, not this call. After a timeout the event therefore still
    // counts as waiting, and a start check queues behind it.
    ++tableWritesQueued_;
    const int32_t result = events_.send(EventDaqConfig, payload, sizeof payload, kEventReplyLimit);
    if (result == uni::kUniTimeout) {
        // The configuration is still applied when the thread comes to it; the board figures
        // read meanwhile are the previous ones.
        channelLogger().log(uni::log::UniLogSeverityLevel::ERROR,
                            "the data server thread did not take the acquisition configuration of board {} within "
                            "{} ms: {}",
                            board, kEventReplyLimit.count(), result);
    }
    return result;
}

// Does not wait for the role to be read again when the thread runs; a startRefusal that follows
// sees the raised count and sends its check behind this event.
int32_t QorinetDataServerCommon::refreshBoardRole(uint32_t board)
{
    const State state = threadState();
    if (state != Starting && state != Running) {
        eventBoardRole(board);
        return 0;
    }
    // Taken before any event posted later, a start among them: nothing else waits for it.
    ++tableWritesQueued_;
    events_.post(EventBoardRole, &board, sizeof board);
    return 0;
}

// Answers 0 when the board may start, otherwise the error code for the caller to pass on. The
// check runs on the caller's thread if nothing is waiting to change the table, and on the server
// thread, in queue order, if something is.
int32_t QorinetDataServerCommon::startRefusal(uint32_t board)
{
    const State state = threadState();
    // With no write of the board table still queued, the table is the one the start will meet:
    // the caller need not wait for the server thread, which may be in a client check.
    if ((state != Starting && state != Running) || tableWritesQueued_ == 0)
        return eventStartCheck(board);
    const int32_t result = events_.send(EventStartCheck, &board, sizeof board, kEventReplyLimit);
    if (result != uni::kUniTimeout)
        return result;
    // Without the thread's answer the start is not refused on a guess.
    channelLogger().log(uni::log::UniLogSeverityLevel::ERROR,
                        "the data server thread did not check the start of board {} within {} ms", board,
                        kEventReplyLimit.count());
    return 0;
}

int32_t QorinetDataServerCommon::setBoardOpen(uint32_t board, bool open)
{
    // Exclusive: once a closing board is marked, no sample-count query of it is still running.
    std::unique_lock lock(boardLock_);
    // An index outside the table is ignored, and the result is 0 all the same.
    if (board < openBoards_.size())
        openBoards_[board] = open;
    return 0;
}

// The 0 says that the event was queued, not that the board acquires. A refusal has to be asked for
// beforehand with startRefusal.
int32_t QorinetDataServerCommon::startAcquisition(uint32_t board)
{
    // The next start's check counts the boards that acquire.
    ++tableWritesQueued_;
    events_.post(EventStartAcquisition, &board, sizeof board);
    return 0;
}

int32_t QorinetDataServerCommon::stopAcquisition(uint32_t board)
{
    ++tableWritesQueued_;
    events_.post(EventStopAcquisition, &board, sizeof board);
    return 0;
}

// Leaves tableWritesQueued_ alone because writesBoardTable does not list the bus events: a count
// raised here would never be lowered, and each later start check would have to go through the
// queue.
int32_t QorinetDataServerCommon::postBoardChannel(EventId id, uint32_t board, uint32_t channel)
{
    const uint32_t payload[2] = {board, channel};
    events_.post(id, payload, sizeof payload);
    return 0;
}

int32_t QorinetDataServerCommon::canStarted(uint32_t board, uint32_t channel)
{
    return postBoardChannel(EventCanStarted, board, channel);
}

int32_t QorinetDataServerCommon::canStopped(uint32_t board, uint32_t channel)
{
    return postBoardChannel(EventCanStopped, board, channel);
}

int32_t QorinetDataServerCommon::uartStarted(uint32_t board, uint32_t channel)
{
    return postBoardChannel(EventUartStarted, board, channel);
}

int32_t QorinetDataServerCommon::uartStopped(uint32_t board, uint32_t channel)
{
    return postBoardChannel(EventUartStopped, board, channel);
}

// Waits, unlike resumeBusReads: the server thread does the CAN reads itself, so once it has
// answered, no such read of the board is under way and the next ones are skipped until the resume.
int32_t QorinetDataServerCommon::holdBusReads(uint32_t board)
{
    const State state = threadState();
    if (state != Starting && state != Running) {
        eventBusReadsHeld(board, true);
        return 0;
    }
    const int32_t result = events_.send(EventHoldBusReads, &board, sizeof board, kEventReplyLimit);
    if (result == uni::kUniTimeout) {
        // The hold still comes before the resume: the reads meanwhile may meet the stop.
        channelLogger().log(uni::log::UniLogSeverityLevel::ERROR,
                            "the data server thread did not hold the bus reads of board {} within {} ms", board,
                            kEventReplyLimit.count());
    }
    return result;
}

int32_t QorinetDataServerCommon::resumeBusReads(uint32_t board)
{
    // Posted without waiting, since a late resume merely delays the reads. Queued behind the hold,
    // it cannot overtake one that timed out.
    const State state = threadState();
    if (state != Starting && state != Running)
        eventBusReadsHeld(board, false);
    else
        events_.post(EventResumeBusReads, &board, sizeof board);
    return 0;
}

// Serves all the getters: the pointer to member picks the figure, and the shared lock keeps
// configureBoard from changing it during the read. The error for an unknown board comes back in
// the same int32_t as the figure, so callers must tell the two apart.
int32_t QorinetDataServerCommon::boardField(uint32_t board, int32_t BoardStreamRecord::*field)
{
    std::shared_lock lock(boardLock_);
    if (board >= boards_.size())
        return uni::kUniInvalidArgument;
    return boards_[board].*field;
}

int32_t QorinetDataServerCommon::getAdcDelay(uint32_t board)
{
    return boardField(board, &BoardStreamRecord::adcDelay);
}

int32_t QorinetDataServerCommon::getScanSize(uint32_t board)
{
    return boardField(board, &BoardStreamRecord::scanSize);
}

int32_t QorinetDataServerCommon::getBufferSize(uint32_t board)
{
    return boardField(board, &BoardStreamRecord::bufferSize);
}

int32_t QorinetDataServerCommon::getBlockBytes(uint32_t board)
{
    return boardField(board, &BoardStreamRecord::blockBytes);
}

int32_t QorinetDataServerCommon::getSampleRate(uint32_t board)
{
    return boardField(board, &BoardStreamRecord::sampleRate);
}

int32_t QorinetDataServerCommon::getReservedValue(uint32_t board)
{
    return boardField(board, &BoardStreamRecord::reservedValue);
}

// Handles one event in a fixed order: copy the payload, run the handler, lower the count, release
// the sender. The count goes down only after the table is written, so whoever reads 0 meets the
// finished table, and before complete(), so a configureDaq caller that goes on to startRefusal no
// longer counts its own event.
bool QorinetDataServerCommon::handleEvent(int32_t waitMs)
{
    int32_t id = 0;
    uint32_t length = 0;
    if (events_.wait(id, length, waitMs) < 0)
        return false;
    // The buffer only grows here and is not cleared, so bytes of an earlier event can lie behind
    // the current length. Handlers must go by length, as payloadWord does.
    if (eventPayload_.size() < length)
        eventPayload_.resize(length);
    if (length > 0)
        events_.readData(eventPayload_.data(), length);
    const int32_t result = dispatchEvent(id, eventPayload_.data(), length);
    if (writesBoardTable(id))
        --tableWritesQueued_;
    events_.complete(result);
    // Gives back what a long payload took: after one of 40 bytes the buffer returns to 32.
    if (eventPayload_.size() > dscommon::kEventPayloadKeep) {
        eventPayload_.resize(dscommon::kEventPayloadKeep);
        eventPayload_.shrink_to_fit();
    }
    return true;
}

// Only the first wait may block; the rest poll with 0 and return as soon as the queue is empty. A
// stop ends the pass at once, leaving the events behind it in the queue.
void QorinetDataServerCommon::handleEvents(int32_t waitMs)
{
    if (!handleEvent(waitMs))
        return;
    while (!stopRequested_ && handleEvent(0)) {
    }
}

int32_t QorinetDataServerCommon::dispatchEvent(int32_t id, const uint8_t* payload, uint32_t length)
{
    // Decoded for every event, whether it has them or not; a missing word reads as 0. Handlers
    // with another layout get the raw payload instead.
    const uint32_t first = payloadWord(payload, length, 0);
    const uint32_t second = payloadWord(payload, length, 1);
    switch (id) {
    case EventStop:
        stopRequested_ = true;
        break;
    case EventConnectionUp:
        eventConnectionUp(payload, length);
        break;
    case EventConnectionDown:
        eventConnectionDown();
        break;
    case EventBoardCount:
        eventBoardCount(first);
        break;
    case EventDaqConfig:
        eventDaqConfig(first, second);
        break;
    case EventBoardRole:
        eventBoardRole(first);
        break;
    case EventStartCheck:
        // The one event with a result of its own. The others, unknown ids included, answer 0.
        return eventStartCheck(first);
    case EventStartAcquisition:
        eventStartAcquisition(first);
        break;
    case EventStopAcquisition:
        eventStopAcquisition(first);
        break;
    case EventCanStarted:
        eventCanStarted(first, static_cast<int32_t>(second));
        break;
    case EventCanStopped:
        eventCanStopped(first, static_cast<int32_t>(second));
        break;
    case EventUartStarted:
        eventUartStarted(first, static_cast<int32_t>(second));
        break;
    case EventUartStopped:
        eventUartStopped(first, static_cast<int32_t>(second));
        break;
    case EventHoldBusReads:
        eventBusReadsHeld(first, true);
        break;
    case EventResumeBusReads:
        eventBusReadsHeld(first, false);
        break;
    case EventConfigure:
        eventConfigure(payload, length);
        break;
    default:
        break;
    }
    return 0;
}

// Must name exactly the events whose senders raise tableWritesQueued_. With one missing here the
// count stays above 0; with one too many it falls below. Either way it no longer returns to 0 and
// startRefusal loses its direct path.
bool QorinetDataServerCommon::writesBoardTable(int32_t id)
{
    return id == EventBoardCount || id == EventDaqConfig || id == EventBoardRole || id == EventStartAcquisition
           || id == EventStopAcquisition;
}

uint32_t QorinetDataServerCommon::payloadWord(const uint8_t* payload, uint32_t length, uint32_t index)
{
    uint32_t value = 0;
    // The word must lie wholly inside the payload: index 1 needs 8 bytes, so a payload of 4
    // answers 0. The copy by memcpy avoids reading a uint32_t through an address that may not be
    // aligned for it.
    if (payload != nullptr && (index + 1) * 4 <= length)
        std::memcpy(&value, payload + index * 4, 4);
    return value;
}

// Replaces every record by a default one, so settings, counters and stream flags of the earlier
// table are gone, even when the count is the same.
void QorinetDataServerCommon::eventBoardCount(uint32_t count)
{
    std::unique_lock lock(boardLock_);
    boards_.assign(count, BoardStreamRecord {});
}

void QorinetDataServerCommon::eventBoardRole(uint32_t board)
{
    if (board >= boards_.size())
        return;
    // Asked before the lock is taken, so that the getters on other threads do not wait for the
    // answer.
    const bool drivesClock = board_streams::drivesClock(board);
    std::unique_lock lock(boardLock_);
    boards_[board].isMasterOrTiming = drivesClock;
}

// Takes the shared lock because startRefusal may run it on the caller's thread while the server
// thread writes the table.
int32_t QorinetDataServerCommon::eventStartCheck(uint32_t board)
{
    std::shared_lock lock(boardLock_);
    if (!board_streams::drivesSecondClock(boards_, board))
        return 0;
    std::string drivers;
    for (uint32_t each = 0; each < boards_.size(); ++each) {
        // Collects the boards for the log text. With boards 0 and 1 both driving the clock and
        // started, a refused board 2 is told of "0, 1".
        if (each != board && boards_[each].isMasterOrTiming && boards_[each].acqStarted)
            drivers += (drivers.empty() ? "" : ", ") + std::to_string(each);
    }
    channelLogger().log(uni::log::UniLogSeverityLevel::WARNING,
                        "start of board {} refused: it drives the clock (OperationMode Master or Timing), and board {} "
                        "already drives it and acquires; with two such boards no start streams",
                        board, drivers);
    return datalib::kErrOperationModeNotValid;
}

// Must be run again when the set of started streams changes; the result stays in fillLimit_ until
// then or until the client's connection is dropped.
void QorinetDataServerCommon::computeFillLimit()
{
    fillLimit_ = board_streams::fillLimit(boards_, maxSendQueue_);
}

BoardStreamRecord QorinetDataServerCommon::configureBoard(uint32_t board, uint32_t blockSamples,
                                                          const board_streams::SampleRateParser& parseRate,
                                                          const uni::log::ChannelLogger& logger, const char* logPrefix)
{
    // The settings are gathered in a local record without the lock, which is then held just for
    // the copy. The board must be inside the table; it is not checked here.
    BoardStreamRecord settings;
    board_streams::queryDaqSettings(board, blockSamples, parseRate, logger, logPrefix, settings);
    std::unique_lock lock(boardLock_);
    BoardStreamRecord& record = boards_[board];
    // Copied field by field: assigning the whole record would also reset the activity flags and
    // packet counters of streams that are running.
    record.blockSamples = settings.blockSamples;
    record.adcDelay = settings.adcDelay;
    record.scanSize = settings.scanSize;
    record.bufferSize = settings.bufferSize;
    record.blockBytes = settings.blockBytes;
    record.bufferEnd = settings.bufferEnd;
    record.isMasterOrTiming = settings.isMasterOrTiming;
    record.sampleRate = settings.sampleRate;
    record.bytesPerSecond = settings.bytesPerSecond;
    return settings;
}

void QorinetDataServerCommon::beginAcquisition(uint32_t board)
{
    {
        std::unique_lock lock(boardLock_);
        BoardStreamRecord& record = boards_[board];
        record.acqActive = true;
        record.acqStarted = true;
        // All three counters restart, so CAN and UART packets of a bus stream already running are
        // numbered from 0 again too.
        record.dataPacketCount = 0;
        record.canPacketCount = 0;
        record.uartPacketCount = 0;
    }
    acqStreaming_ = board_streams::acqStreamingAfterStart(boards_, board);
}

// Clears acqStarted as well as acqActive, whereas markAcqEnded clears acqActive alone. A board
// whose stream ended by itself thus stays marked as started until its stop is handled.
void QorinetDataServerCommon::endAcquisition(uint32_t board)
{
    {
        // The start check reads the table on other threads.
        std::unique_lock lock(boardLock_);
        boards_[board].acqStarted = false;
    }
    boards_[board].acqActive = false;
    boards_[board].acqState = -1;
    acqStreaming_ = board_streams::acqStreamingAfterStop(boards_, board, acqStreaming_);
}

void QorinetDataServerCommon::eventCanStarted(uint32_t board, int32_t channel)
{
    if (board < boards_.size()) {
        board_streams::startCanChannel(boards_[board], channel);
        // One started channel is enough to set the flag; the other boards need not be looked at.
        canStreaming_ = true;
    }
    logChannelChange("CAN started", board, channel);
}

void QorinetDataServerCommon::eventCanStopped(uint32_t board, int32_t channel)
{
    if (board < boards_.size())
        board_streams::stopCanChannel(boards_[board], channel);
    // Worked out from the whole table, since another channel or board may still be streaming. It
    // runs for an unknown board too, where it changes no channel.
    canStreaming_ = board_streams::recomputeStreamFlags(boards_, &BoardStreamRecord::canChannelActive,
                                                        &BoardStreamRecord::canActive);
    logChannelChange("CAN stopped", board, channel);
}

void QorinetDataServerCommon::eventUartStarted(uint32_t board, int32_t channel)
{
    if (board < boards_.size()) {
        board_streams::startUartChannel(boards_[board], channel);
        uartStreaming_ = true;
    }
    logChannelChange("UART started", board, channel);
}

void QorinetDataServerCommon::eventUartStopped(uint32_t board, int32_t channel)
{
    if (board < boards_.size())
        board_streams::stopUartChannel(boards_[board], channel);
    // As for CAN, the flag may fall only when no board has a UART stream left, so the whole table
    // is looked at.
    uartStreaming_ = board_streams::recomputeStreamFlags(boards_, &BoardStreamRecord::uartChannelActive,
                                                         &BoardStreamRecord::uartActive);
    logChannelChange("UART stopped", board, channel);
}

void QorinetDataServerCommon::eventBusReadsHeld(uint32_t board, bool held)
{
    // Takes effect at the next read: readAndForwardCan tests the flag before it goes to the
    // library.
    if (board < boards_.size())
        boards_[board].busReadsHeld = held;
}

void QorinetDataServerCommon::markAcqEnded(uint32_t board)
{
    boards_[board].acqActive = false;
    boards_[board].acqState = -1;
    acqStreaming_ = board_streams::anyBoard(boards_, &BoardStreamRecord::acqActive);
}

void QorinetDataServerCommon::markCanEnded(uint32_t board)
{
    boards_[board].canActive = false;
    // The channel flags go too: eventCanStopped recomputes the board's state from them, and any
    // left set could make the ended stream look active again.
    boards_[board].canChannelActive.fill(false);
    canStreaming_ = board_streams::anyBoard(boards_, &BoardStreamRecord::canActive);
}

void QorinetDataServerCommon::markUartEnded(uint32_t board)
{
    boards_[board].uartActive = false;
    boards_[board].uartChannelActive.fill(false);
    uartStreaming_ = board_streams::anyBoard(boards_, &BoardStreamRecord::uartActive);
}

void QorinetDataServerCommon::forwardCanFrames(uint32_t board)
{
    // Reads a second time after other errors as well; only an overwrite, which has already ended
    // the stream, prevents it.
    if (!datalib::isOverwrite(readAndForwardCan(board)))
        readAndForwardCan(board);
}

// Reads one batch into canBuffer_ and passes it on through the first callback; the second reports
// a stream that ended. A held board answers 0, the same as a read without error.
int32_t QorinetDataServerCommon::readAndForwardCan(uint32_t board)
{
    if (boards_[board].busReadsHeld)
        return 0;
    return board_streams::readCanFrames(
        board, canBuffer_,
        [this](uint32_t which, const void* data, uint32_t length) {
            // Frames read while no client is ready are dropped, and the counter stays put, so the
            // packets a client receives are numbered without a gap.
            if (!isClientReady())
                return;
            BoardStreamRecord& record = boards_[which];
            // The packet carries the count before it is raised: the first three after a start are
            // numbered 0, 1 and 2.
            pushStreamPacket(which, kDataCanFlags, static_cast<uint32_t>(record.canPacketCount), data, length);
            ++record.canPacketCount;
        },
        [this](uint32_t which, int32_t cause) { sendCanStreamEnded(which, cause); });
}

// Covers all boards in one call, unlike the CAN path. The result goes back to the server loop,
// which can tell an overwrite from it.
int32_t QorinetDataServerCommon::pollUart()
{
    return board_streams::pollUartItems(
        boards_,
        [this](uint32_t board, const void* items, uint32_t length) {
            if (!isClientReady())
                return;
            BoardStreamRecord& record = boards_[board];
            pushStreamPacket(board, kDataUartFlags, static_cast<uint32_t>(record.uartPacketCount), items, length);
            ++record.uartPacketCount;
        },
        [this](uint32_t board, int32_t cause) { sendUartStreamEnded(board, cause); });
}

// The flags are cleared before the end packet goes out: whoever reads it sees the stream ended.
void QorinetDataServerCommon::sendAcqStreamEnded(uint32_t board, int32_t cause)
{
    // The cause is written to the log only; the packet tells the client which board and which kind
    // of stream ended, not why.
    markAcqEnded(board);
    channelLogger().log(uni::log::UniLogSeverityLevel::ERROR, "acquisition stream of board {} ended: {}", board,
                        datalib::errorName(cause));
    pushInfoPacket(board_streams::buildStreamEnded(*this, static_cast<uint8_t>(board), kInfoAcquisitionEnded));
}

void QorinetDataServerCommon::sendCanStreamEnded(uint32_t board, int32_t cause)
{
    markCanEnded(board);
    channelLogger().log(uni::log::UniLogSeverityLevel::ERROR, "CAN stream of board {} ended: {}", board,
                        datalib::errorName(cause));
    pushInfoPacket(board_streams::buildStreamEnded(*this, static_cast<uint8_t>(board), kInfoCanEnded));
}

void QorinetDataServerCommon::sendUartStreamEnded(uint32_t board, int32_t cause)
{
    markUartEnded(board);
    channelLogger().log(uni::log::UniLogSeverityLevel::ERROR, "UART stream of board {} ended: {}", board,
                        datalib::errorName(cause));
    pushInfoPacket(board_streams::buildStreamEnded(*this, static_cast<uint8_t>(board), kInfoUartEnded));
}

} // namespace qorinet_api
