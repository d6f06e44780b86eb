#include "qorinet_api/server/src/qorinet_data_server_v2.h"

#include "qorinet_api/common/src/fault_report.h"
#include "qorinet_api/server/src/data_server_library.h"
#include "qorinet_api/server/src/qorinet_data_server_v2_log.h"
#include "uni/api_support/monotonic_clock.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace qorinet_api {
namespace dsv2_server {

using Level = uni::log::UniLogSeverityLevel;

constexpr int32_t kIdleWaitMs = 1000;
constexpr int32_t kAcceptWaitUs = 20000;
// While no client is connected the data port is watched between event waits this short, so
// that a connection, the approved client's among any others, is taken within a few of them.
constexpr int32_t kAcceptPassEventWaitMs = 20;
// How many connections the data port keeps waiting for their accept: more than a connect flood
// brings between two passes, so that a full queue does not turn the approved client's away.
constexpr int kDataListenQueue = 128;
// The most connections one pass takes: a flood cannot hold the loop.
constexpr int kMostAcceptsPerPass = 2 * kDataListenQueue;
constexpr int32_t kStreamingCheckMs = 5;
constexpr int32_t kStreamingCheckStepUs = 500;
constexpr int32_t kIdleCheckMs = 20;
// Queued bytes waiting behind the unit in transfer up to which the next pass follows at once,
// and the longest pause for them to go.
constexpr uint32_t kQueueBacklogBytes = 256 * 1024;
constexpr auto kQueueRoomWait = std::chrono::milliseconds(2);
constexpr uint32_t kDataSocketTimeoutMs = 1000;
constexpr uint32_t kQueueBlockingTimeoutMs = 5000;
// How long a stopping server lets the queue hand its last packets to the client.
constexpr auto kDrainLimit = std::chrono::milliseconds(1000);

const char* changeName(int kind)
{
    switch (kind) {
    case 0:
        return "ADDR_ADD";
    case 1:
        return "ADDR_REMOVE";
    case 2:
        return "ADDR_UNCHANGED";
    default:
        return "ADDR_UNKNOWN";
    }
}

bool hasWaitingConnection(const uni::TCPSocket& listener)
{
    pollfd entry {listener.getDescriptor(), POLLIN, 0};
    return entry.fd != -1 && ::poll(&entry, 1, 0) > 0 && (entry.revents & POLLIN) != 0;
}

} // namespace dsv2_server

using namespace dsv2_server;

QorinetDataServerV2::QorinetDataServerV2(uint32_t maxSendQueue, bool realtime)
    : QorinetDataServerCommon("Qorinet_Data_Server_V2", maxSendQueue), realtime_(realtime),
      listenerRest_(unilogger_qndsv2(), "data"), m_snd_queue(*this),
      prioritySetter_([](uni::Thread& thread, int32_t priority) { return thread.setPriority(priority); })
{
    m_snd_queue.setBlockingTimeout(kQueueBlockingTimeoutMs);
    // The loop's waits for the client end at an event: a start is taken at once, not after the
    // client check, and the board's ring need hold no more for it.
    socketSet_.setWakeDescriptor(events_.readyDescriptor());
}

QorinetDataServerV2::~QorinetDataServerV2()
{
    stop();
    destroySamplers();
    m_snd_queue.stopQueue();
}

void QorinetDataServerV2::stop()
{
    stopThread();
}

void QorinetDataServerV2::configure(const uni::IpAddressPairVec& addresses, const QORINetPorts& ports)
{
    const State state = threadState();
    if (state == Starting || state == Running) {
        {
            std::lock_guard lock(configLock_);
            handedOver_ = {addresses, ports};
        }
        events_.post(EventConfigure, nullptr, 0);
        return;
    }
    doConfigureServer({addresses, ports});
}

int32_t QorinetDataServerV2::stopSamplers()
{
    std::lock_guard lock(samplerLock_);
    for (auto& sampler : samplers_)
        sampler->stop();
    return 0;
}

size_t QorinetDataServerV2::samplerCount()
{
    std::lock_guard lock(samplerLock_);
    return samplers_.size();
}

void QorinetDataServerV2::run()
{
    announceRunning();
    uint64_t highWaterMark = 0;
    while (!stopRequested_) {
        const uint64_t nowUs = uni::monotonicMicroseconds();
        listenerRest_.resume(socketSet_, nowUs);
        dropStalledClient(nowUs);
        if (!connected_)
            acceptDataConnection();
        endOverwrittenStreams();
        const uint64_t queuedBefore = loopQueued_;
        if (acqStreaming_ && !realtime_)
            pollBoards(highWaterMark);
        else if (canStreaming_)
            pollCan();
        if (uartStreaming_ && datalib::isOverwrite(pollUart()))
            continue;
        int32_t eventWaitMs = kIdleWaitMs;
        if (acqStreaming_ || canStreaming_ || uartStreaming_) {
            eventWaitMs = 0;
            std::lock_guard lock(sendMutex_);
            if (m_snd_queue.fillSize() > fillLimit_) {
                onFillLimitReached();
                eventWaitMs = kIdleWaitMs;
            }
        }
        if (!anyListenerOpen_) {
            eventWaitMs = kIdleWaitMs;
        } else if (!connected_) {
            eventWaitMs = kAcceptPassEventWaitMs;
        } else if (loopQueued_ != queuedBefore) {
            checkClientSocket(0);  // more data is likely waiting: no pause
            if (acqStreaming_ && !realtime_)
                awaitQueueRoom();
        } else if (acqStreaming_) {
            awaitStreamingCheck();
        } else {
            checkClientSocket(kIdleCheckMs * 1000);
        }
        handleEvents(eventWaitMs);
    }
    drainAndStopQueue();
    socketSet_.clear();
    for (const auto& [listener, netmask] : listeners_)
        listener->close();
    anyListenerOpen_ = false;
}

void QorinetDataServerV2::drainAndStopQueue()
{
    const auto deadline = std::chrono::steady_clock::now() + kDrainLimit;
    while (m_snd_queue.isRunning() && !m_snd_queue.isDrained() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    m_snd_queue.stopQueue();
}

void QorinetDataServerV2::eventConfigure(const uint8_t*, uint32_t)
{
    IpConfig config;
    {
        std::lock_guard lock(configLock_);
        config = handedOver_;
    }
    doConfigureServer(config);
}

bool QorinetDataServerV2::isListening(const uni::Socket* socket) const
{
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [socket](const auto& entry) { return entry.first.get() == socket; });
}

std::unique_ptr<uni::TCPSocket> QorinetDataServerV2::dataSocketFor(const uni::TCPSocket& listener) const
{
    auto socket = std::make_unique<uni::TCPSocket>(uni::SocketFlag::Connected, uni::kFamilyIpv4);
    socket->setLocalAddress(listener.getLocalAddress(), static_cast<uint16_t>(config_.ports.getDataPort()));
    socket->setReceiveTimeout(kDataSocketTimeoutMs);
    socket->setSendTimeout(kDataSocketTimeoutMs);
    return socket;
}

bool QorinetDataServerV2::isApprovedPeer(const uni::TCPSocket& socket) const
{
    const uint32_t approved = uni::inetAddr(approvedClient_);
    return approved != 0xFFFFFFFF && approved == uni::inetAddr(socket.getPeerAddress());
}

void QorinetDataServerV2::acceptDataConnection()
{
    const timeval timeout {0, kAcceptWaitUs};
    uni::Socket* ready = nullptr;
    if (socketSet_.nextReady(&ready, &timeout) != uni::kUniOk || ready == nullptr)
        return;
    auto& logger = unilogger_qndsv2();
    logger.write(Level::INFO, "data connect attempt");
    const auto found = std::find_if(listeners_.begin(), listeners_.end(), [ready](const auto& entry) {
        return entry.first->getDescriptor() == ready->getDescriptor();
    });
    if (found == listeners_.end()) {
        logger.write(Level::ERROR, "Acceptance flag set but not in list?");
        return;
    }
    admitDataConnections(found->first, found->second, true);
}

void QorinetDataServerV2::admitDataConnections(std::shared_ptr<uni::TCPSocket> listener, uint32_t listenerNetmask,
                                               bool logAttempt)
{
    // Every connection waiting is taken: behind others' the approved client's would wait a pass
    // each.
    for (int taken = 0; taken < kMostAcceptsPerPass; ++taken) {
        // The command server tells of a session's end and of the next approval before that
        // client can connect: with every queued event applied before each accept, the newcomer
        // meets the current approval, never a stale one, and no later event of an earlier
        // session closes its connection.
        handleEvents(0);
        if (stopRequested_ || !isListening(listener.get()) || !hasWaitingConnection(*listener)
            || !admitDataConnection(listener, listenerNetmask, logAttempt))
            return;
    }
}

bool QorinetDataServerV2::admitDataConnection(const std::shared_ptr<uni::TCPSocket>& listener,
                                              uint32_t listenerNetmask, bool logAttempt)
{
    auto& logger = unilogger_qndsv2();
    auto socket = dataSocketFor(*listener);
    if (const int error = accept_(*socket, *listener); error != 0) {
        // A shortage is told once, not at every attempt.
        if (!listenerRest_.restAfter(error, socketSet_, listener, uni::monotonicMicroseconds()) && logAttempt)
            logger.write(Level::ERROR, "data connect attempt - failure");
        return false;
    }
    listenerRest_.accepted();
    if (logAttempt)
        logger.write(Level::INFO, "data connect attempt - success");
    if (!isApprovedPeer(*socket)) {
        // Only the approved client may connect; anyone else is turned away at once without
        // disturbing the running stream.
        logger.log(Level::INFO, "#DS# data connection of {} closed: not the approved client", socket->getPeerAddress());
        return true;
    }
    takeDataConnection(std::move(socket), listenerNetmask);
    return true;
}

void QorinetDataServerV2::takeDataConnection(std::unique_ptr<uni::TCPSocket> socket, uint32_t listenerNetmask)
{
    auto& logger = unilogger_qndsv2();
    if (!listenerRest_.watchAccepted(socketSet_, *socket))
        return;
    if (dataSocket_) {
        // The approved client connected again: its new connection replaces the old one.
        m_snd_queue.stopQueue();
        socketSet_.remove(dataSocket_.get());
        dataSocket_->close();
    }
    logger.write(Level::INFO, "##DC## data-connection opened: ");
    sendServerInfo(*socket, listenerNetmask);
    m_snd_queue.attachConsumer(std::make_unique<DataQueueSocketConsumer>(*socket));
    dataSocket_ = std::move(socket);
    unitGatherer_.clear();
    connected_ = true;
    logger.write(Level::INFO, "#DS# SERVER_INFO sent!");
}

std::vector<uint8_t> QorinetDataServerV2::buildServerInfo(uint32_t address, uint16_t port) const
{
    return board_streams::buildServerInfo(*this, address, port);
}

std::vector<uint8_t> QorinetDataServerV2::buildStreamEnded(uint8_t board, uint32_t value) const
{
    return board_streams::buildStreamEnded(*this, board, value);
}

void QorinetDataServerV2::sendServerInfo(uni::TCPSocket& socket, uint32_t listenerNetmask)
{
    const uni::IpAddressPair match =
        uni::findSubnetMatch(config_.addresses, uni::IpAddressPair(socket.getPeerAddress(), listenerNetmask));
    // An empty address reads as 0xFFFFFFFF: no configured address serves the client's network.
    const auto info = buildServerInfo(uni::inetAddr(match.getAddress()), socket.getLocalPort());
    socket.send(info.data(), info.size());
}

void QorinetDataServerV2::awaitStreamingCheck()
{
    // The client check's pause ends early once the queue's buffers are empty, all it held being
    // written to the socket: a fast link drains the socket's buffers in less than the whole
    // pause, and the boards have more for it by then.
    int32_t waitedUs = 0;
    do {
        checkClientSocket(kStreamingCheckStepUs);
        waitedUs += kStreamingCheckStepUs;
    } while (waitedUs < kStreamingCheckMs * 1000 && queueHoldsData());
}

void QorinetDataServerV2::awaitQueueRoom()
{
    // Copying far ahead of the queue's thread gains nothing: the bytes leave the cache before
    // they are written, and on two cores the copying takes the writer's or the client's core.
    // The next pass waits for a take instead, until little is left behind the unit in transfer.
    const auto deadline = std::chrono::steady_clock::now() + kQueueRoomWait;
    for (;;) {
        {
            std::lock_guard lock(sendMutex_);
            if (m_snd_queue.fillSize() <= kQueueBacklogBytes)
                return;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline
            || !m_snd_queue.awaitTake(std::chrono::duration_cast<std::chrono::microseconds>(deadline - now)))
            return;
    }
}

bool QorinetDataServerV2::queueHoldsData()
{
    // Samplers push from their own threads.
    std::lock_guard lock(sendMutex_);
    return m_snd_queue.fillSize() > 0 || !m_snd_queue.isSendBufferEmpty();
}

void QorinetDataServerV2::checkClientSocket(int32_t timeoutUs)
{
    const timeval timeout {0, timeoutUs};
    uni::Socket* ready = nullptr;
    if (socketSet_.nextReady(&ready, &timeout) != uni::kUniOk || ready == nullptr)
        return;
    if (isListening(ready)) {
        const auto found = std::find_if(listeners_.begin(), listeners_.end(),
                                        [ready](const auto& entry) { return entry.first.get() == ready; });
        admitDataConnections(found->first, found->second, false);
        return;
    }
    if (!dataSocket_ || ready != dataSocket_.get())
        return;
    const int32_t result = unitGatherer_.takeUnits(*dataSocket_, uni::monotonicMicroseconds(),
                                                   [this](const QORINetDataHeader& header) { noteClientUnit(header); });
    if (result <= 0)
        noteReceiveError(result);
}

void QorinetDataServerV2::noteReceiveError(int32_t result)
{
    auto& logger = unilogger_qndsv2();
    // A client's orderly close reads 0 and is told as the event it is; a failed read is a
    // fault that the log service's clients see at its default level.
    const Level::T level = result == 0 ? Level::INFO : Level::ERROR;
    if (receiveError_) {
        logger.log(level, "Connection error, disconnect client, error {}", result);
        // The client stays approved: it may connect again.
        dropDataConnection();
    } else {
        receiveError_ = true;
        logger.log(level, "#DS# daq socket received error {} --> close socket", result);
    }
}

void QorinetDataServerV2::noteClientUnit(const QORINetDataHeader& header)
{
    if ((header.flags & 0x0F) != 1 || header.boardIndex >= boards_.size())
        return;
    const uint32_t value = header.value;
    const char* what = value == kInfoAcquisitionEnded ? " DATA: client buffer overflow"
                       : value == kInfoCanEnded       ? " CAN: client buffer overflow"
                       : value == kInfoUartEnded      ? " UART: client buffer overflow"
                                                      : nullptr;
    if (what != nullptr)
        unilogger_qndsv2().log(Level::DEBUG, "#DS# daq brd:{}{}", header.boardIndex, what);
}

void QorinetDataServerV2::dropStalledClient(uint64_t nowUs)
{
    if (!connected_ || !unitGatherer_.overdue(nowUs))
        return;
    unilogger_qndsv2().log(Level::WARNING, "#DS# data connection of {} closed: its unit was not whole within {} ms",
                           dataSocket_->getPeerAddress(), unitGatherer_.limitUs() / 1000);
    dropDataConnection();
}

void QorinetDataServerV2::eventConnectionUp(const uint8_t* payload, uint32_t length)
{
    const uint32_t port = payloadWord(payload, length, 1);
    approvedClient_ = length > 8 ? std::string(reinterpret_cast<const char*>(payload) + 8, length - 8) : std::string();
    unilogger_qndsv2().log(Level::DEBUG, "eventConnectionUp {} port: {}", approvedClient_, port);
}

void QorinetDataServerV2::eventConnectionDown()
{
    unilogger_qndsv2().write(Level::DEBUG, "eventConnectionDown ");
    dropDataConnection();
    approvedClient_.clear();
}

void QorinetDataServerV2::dropDataConnection()
{
    m_snd_queue.stopQueue();
    fillLimit_ = kNoFillLimit;
    socketSet_.clear();
    for (const auto& [listener, netmask] : listeners_)
        socketSet_.add(listener.get());
    if (dataSocket_)
        dataSocket_->close();
    unitGatherer_.clear();
    connected_ = false;
}

void QorinetDataServerV2::doConfigureServer(const IpConfig& config)
{
    auto& logger = unilogger_qndsv2();
    logger.write(Level::INFO, "doConfigureServer");
    if (config.addresses == config_.addresses && config.ports == config_.ports)
        return;
    std::vector<AddressChangeEntry> changes;
    for (const auto& current : config_.addresses) {
        const auto equal = std::count(config.addresses.begin(), config.addresses.end(), current);
        if (equal == 0)
            changes.push_back({ADDR_REMOVE, current});
        for (long i = 0; i < equal; ++i)
            changes.push_back({ADDR_UNCHANGED, current});
    }
    for (const auto& added : config.addresses) {
        if (std::find(config_.addresses.begin(), config_.addresses.end(), added) == config_.addresses.end())
            changes.push_back({ADDR_ADD, added});
    }
    std::string rendered;
    for (const auto& change : changes)
        rendered += std::string(changeName(change.kind)) + ":" + change.address.getAddress() + ";";
    logger.log(Level::INFO, "configuring {}", rendered);
    config_ = config;
    if (changes.empty())
        return;
    configureAcceptSockets(changes);
    logger.log(Level::INFO, "configuring done {}", rendered);
    bool anyOpen = false;
    for (const auto& [listener, netmask] : listeners_) {
        if (listener->getDescriptor() == -1 && listener->open() != uni::kUniOk)
            reportListenFailure(logger, *listener, "data");
        anyOpen = anyOpen || listener->getDescriptor() != -1;
    }
    if (listeners_.empty() || anyOpen) {
        logger.write(Level::INFO, "sockets open");
        socketSet_.clear();
        for (const auto& [listener, netmask] : listeners_) {
            // One that cannot be waited on is served nowhere: as if it had not opened.
            if (listener->getDescriptor() != -1 && !listenerRest_.watchListener(socketSet_, *listener))
                listener->close();
        }
        // The client's connection stays watched, so that its notices and its end are seen.
        if (connected_ && dataSocket_)
            socketSet_.add(dataSocket_.get());
    }
    refreshListenerState();
}

void QorinetDataServerV2::configureAcceptSockets(const std::vector<AddressChangeEntry>& changes)
{
    unilogger_qndsv2().write(Level::INFO, "configureAcceptSockets");
    const auto port = static_cast<uint16_t>(config_.ports.getDataPort());
    for (const auto& change : changes) {
        if (change.kind == ADDR_ADD) {
            auto listener = std::make_shared<uni::TCPSocket>(
                uni::SocketFlag::Listener | uni::SocketFlag::ReuseAddress, uni::kFamilyIpv4);
            listener->setLocalAddress(change.address.getAddress(), port);
            listener->setListenQueue(kDataListenQueue);
            listeners_.emplace(std::move(listener), change.address.getNetmask());
        } else if (change.kind == ADDR_REMOVE) {
            const auto found = std::find_if(listeners_.begin(), listeners_.end(), [&](const auto& entry) {
                return entry.first->getLocalAddress() == change.address.getAddress()
                       && entry.second == change.address.getNetmask() && entry.first->getLocalPort() == port;
            });
            if (found != listeners_.end()) {
                socketSet_.remove(found->first.get());
                found->first->close();
                listeners_.erase(found);
            }
        }
    }
}

void QorinetDataServerV2::refreshListenerState()
{
    anyListenerOpen_ = std::any_of(listeners_.begin(), listeners_.end(),
                                   [](const auto& entry) { return entry.first->getDescriptor() != -1; });
    hasListeners_ = !listeners_.empty();
}

} // namespace qorinet_api
