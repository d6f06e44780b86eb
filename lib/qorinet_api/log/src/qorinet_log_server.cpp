/*
 * Runs one server thread that works the sockets, the history and both message buffers, while other
 * threads reach it through queues. Loggers push stamped text into a locked byte queue, and each
 * pass of run() moves it to the history and to a connected client. Configuration and address
 * changes travel as events that pollEvents() applies; when the thread is idle, setIpConfig()
 * applies a configuration itself and starts the thread once the sockets are open. A new client
 * first gets the history, then the batches that follow. closeConnections() says goodbye with a
 * notice and a drain, while closeClient() just drops the connection.
 */
#include "qorinet_api/log/src/qorinet_log_server.h"

#include "qorinet_api/common/src/fault_report.h"
#include "qorinet_api/common/src/node_info_xml.h"
#include "qorinet_api/common/src/qorinet_scan_request.h"
#include "qorinet_api/log/src/log_time_stamp.h"
#include "uni/api_support/monotonic_clock.h"
#include "uni/channel_logger.h"
#include "uni/process_time.h"
#include "xml_wrapper/xpugi_document.h"

#include <pugixml.hpp>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>

namespace qorinet_api {

namespace {

UNI_CHANNEL_LOGGER(qnlog)
UNI_CHANNEL_LOGGER(qnsocketset)

using Level = uni::log::UniLogSeverityLevel;

// Nothing in addLogRecord() wakes the socket wait, so with quiet sockets a queued record can sit
// for up to about 50 ms before it is sent.
constexpr long kLogWaitUs = 50000;
constexpr long kDrainWaitUs = 20000;
constexpr uint32_t kLogFailurePauseMs = 100;
constexpr uint32_t kAcceptFlags = uni::SocketFlag::Listener | uni::SocketFlag::ReuseAddress;
constexpr const char* kLogRole = "log";
// Three ports of 4 bytes each make 12, so the address XML of a configuration payload starts at
// offset 12.
constexpr uint32_t kPortsBytes = 3 * sizeof(uint32_t);

// Event payloads: the address list as its XML text, a configuration as its three ports first.
std::string encodeAddresses(const uni::IpAddressPairVec& addresses)
{
    return uni::ipAddressPairVecToXml(addresses);
}

std::string encodeConfig(const ServerIpConfig& config)
{
    // The ports are copied in the machine's own byte order, which is enough because the payload
    // only passes between threads of this process. decodeConfig() must read them back in the same
    // order: control, data, log.
    const uint32_t ports[3] = {config.ports.getCtrlPort(), config.ports.getDataPort(), config.ports.getLogPort()};
    std::string payload(reinterpret_cast<const char*>(ports), sizeof ports);
    return payload + encodeAddresses(config.addresses);
}

ServerIpConfig decodeConfig(const std::string& payload)
{
    ServerIpConfig config;
    // A payload under 12 bytes cannot hold the ports and yields a default configuration. With
    // exactly 12 bytes the ports are read and the address text is empty.
    if (payload.size() < kPortsBytes)
        return config;
    uint32_t ports[3] {};
    std::memcpy(ports, payload.data(), sizeof ports);
    config.ports = QORINetPorts(ports[0], ports[1], ports[2]);
    config.addresses = uni::ipAddressPairVecFromXml(payload.substr(kPortsBytes));
    return config;
}

// A thread that is still starting counts as active, so a second start does not launch it again,
// and a configuration applied by the running thread does not try to start its own thread.
bool isActiveState(int32_t state)
{
    return state == uni::Thread::Starting || state == uni::Thread::Running;
}

} // namespace

QORINetLogServer::QORINetLogServer() : QORINetLogServer([] { return localTimeNow(); }, ClientLimits {}) {}

QORINetLogServer::QORINetLogServer(LocalClock clock, ClientLimits limits, ReplyRateLimiter discoveryReplies)
    : uni::Thread("QORINet_Log_Server", true)
    , clock_(std::move(clock))
    , limits_(limits)
    , discoveryReplies_(std::move(discoveryReplies))
    , m_sock_log_scan(uni::SocketFlag::Receiver | uni::SocketFlag::ReuseAddress, uni::kFamilyIpv4)
    , client_(0, uni::kFamilyIpv4)
    , listenerRest_(unilogger_qnlog(), kLogRole)
{
    // acceptClient() sets time limits only on its temporary socket. When it accepts straight into
    // client_, it relies on the limits given here.
    client_.setSendTimeout(limits_.sendTimeoutMs);
    client_.setReceiveTimeout(limits_.receiveTimeoutMs);
}

QORINetLogServer::~QORINetLogServer()
{
    // The thread has to be stopped while the members still exist, because run() uses the sockets,
    // queues and buffers that are destroyed after this body.
    stopServer();
}

// --- callers' threads ---

int QORINetLogServer::startServer()
{
    std::lock_guard<std::mutex> control(controlLock_);
    return startServerLocked();
}

// The caller's path into doConfigureServer() already holds controlLock_, which is not recursive,
// so that path must call this variant and not startServer().
int QORINetLogServer::startServerLocked()
{
    if (isActiveState(threadState()))
        return 0;
    startStatus_ = 0;
    // Both buffers get their size before the thread starts, since run() and its helpers use them
    // without a lock.
    receiveBuffer_.assign(kBufferSize, 0);
    sendBuffer_.assign(kBufferSize, 0);
    start();
    // Waits until run() has opened the record intake. A record logged right after a successful
    // start is therefore accepted, and the status is read only after run() has set it.
    startGate_.wait();
    return startStatus_;
}

void QORINetLogServer::stopServer()
{
    std::lock_guard<std::mutex> control(controlLock_);
    // The flag goes up before stop() so that the loop in run() finds it at its next check.
    // controlLock_ keeps a start on another thread from clearing it in between.
    stopRequested_ = true;
    stop();
}

bool QORINetLogServer::isRunning() const
{
    return threadState() == Running;
}

void QORINetLogServer::setIpConfig(const uni::IpAddressPairVec& addresses, const QORINetPorts& ports)
{
    std::lock_guard<std::mutex> control(controlLock_);
    const ServerIpConfig config {addresses, ports};
    // current_, the sockets and the wait set are used by the server thread without a lock. Unless
    // the thread is idle, the change must go to it as an event instead of being made here.
    if (threadState() != Idle) {
        const std::string payload = encodeConfig(config);
        events_.post(ConfigureEvent, payload.data(), static_cast<int32_t>(payload.size()));
        return;
    }
    doConfigureServer(config);
}

void QORINetLogServer::addressesAdded(const uni::IpAddressPairVec& addresses)
{
    unilogger_qnlog().write(Level::DEBUG, "onNewAddresses");
    const std::string payload = encodeAddresses(addresses);
    events_.post(NewAddressesEvent, payload.data(), static_cast<int32_t>(payload.size()));
}

void QORINetLogServer::addressesRemoved(const uni::IpAddressPairVec& remaining)
{
    unilogger_qnlog().write(Level::DEBUG, "onRemoveAddresses");
    const std::string payload = encodeAddresses(remaining);
    events_.post(RemoveAddressesEvent, payload.data(), static_cast<int32_t>(payload.size()));
}

void QORINetLogServer::setApprovedClients(const IfApprovedClients* approved)
{
    std::lock_guard<std::mutex> lock(approvedLock_);
    approved_ = approved;
}

void QORINetLogServer::setVersionText(const std::string& text)
{
    std::lock_guard<std::mutex> lock(versionLock_);
    versionText_ = text;
}

void QORINetLogServer::addLogRecord(const std::string& message)
{
    // The time is read before the lock is taken, so waiting for the queue does not shift the
    // stamp. Two threads logging at once may therefore queue their records in a slightly different
    // order than their stamps show.
    const std::string text = formatLogTimeStamp(clock_()) + ": " + message;
    std::lock_guard<std::mutex> lock(queueLock_);
    if (!accepting_)
        return;
    try {
        queuedBytes_.push(static_cast<uint32_t>(text.size()), text.data());
        queuedLengths_.push_back(static_cast<uint32_t>(text.size()));
    } catch (const std::exception&) {
        // The record is lost; logging the loss would come straight back here.
    }
}

// --- configuration: the server thread, or the caller's while the thread does not run ---

void QORINetLogServer::doConfigureServer(const ServerIpConfig& config)
{
    unilogger_qnlog().write(Level::INFO, "doConfigureServer");
    // An unchanged configuration returns here and leaves the client connected. Any difference,
    // even in one port, closes the connection and rebuilds the listeners.
    if (config == current_)
        return;
    current_ = config;
    // The old client is told and drained before its listeners go. Later, socketSet_ is rebuilt
    // without client_, which is right only because the client is closed by then.
    closeConnections();
    configureAcceptSockets();
    const int opened = m_sock_accept.openSockets();
    reportUnopenedListeners(unilogger_qnlog(), m_sock_accept.heldSockets(), kLogRole);
    // This return comes before the discovery socket is touched, so a running server goes on
    // answering with the socket it had. On the caller's path the thread is not started.
    if (opened != 0) {
        unilogger_qnlog().log(Level::ERROR, "m_sock_accept.openSockets() failed with {}", opened);
        listenFailed_ = true;
        return;
    }
    configureScanSocket();
    const int scanOpened = m_sock_log_scan.open();
    if (scanOpened != 0) {
        unilogger_qnlog().log(Level::ERROR, "m_sock_log_scan.openSockets() failed with {}", scanOpened);
        reportListenFailure(unilogger_qnlog(), m_sock_log_scan, "log discovery");
        listenFailed_ = true;
        return;
    }
    // The set is rebuilt from nothing, so the listeners are added once each and the discovery
    // socket enters with its newly opened descriptor.
    socketSet_.clear();
    socketSet_.add(&m_sock_log_scan);
    if (!watchListeners()) {
        listenFailed_ = true;
        return;
    }
    listenFailed_ = false;
    // Reached only with the sockets open, because run() leaves its loop at once when the discovery
    // socket has no descriptor.
    if (!isActiveState(threadState()))
        startServerLocked();
}

bool QORINetLogServer::watchListeners()
{
    const auto listeners = m_sock_accept.heldSockets();
    // Holding no listeners counts as success: with an empty address list there is nothing to
    // watch. With two listeners, one watched is enough for true, and false needs both to be closed
    // or refused.
    bool anyWatched = listeners.empty();
    for (const auto& listener : listeners) {
        if (listener->getDescriptor() == -1)
            continue;
        if (listenerRest_.watchListener(socketSet_, *listener))
            anyWatched = true;
        else
            listener->close();
    }
    return anyWatched;
}

void QORINetLogServer::configureAcceptSockets()
{
    unilogger_qnlog().write(Level::INFO, "configureAcceptSockets");
    // The set must not keep pointers to the sockets dropped here.
    socketSet_.clear();
    m_sock_accept.clear();
    const auto logPort = static_cast<uint16_t>(current_.ports.getLogPort());
    for (const uni::IpAddressPair& address : current_.addresses) {
        auto socket = std::make_shared<uni::TCPSocket>(kAcceptFlags, uni::kFamilyIpv4);
        socket->setLocalAddress(address.getAddress(), logPort);
        m_sock_accept.add(socket, address.getNetmask());
        unilogger_qnlog().log(Level::DEBUG, "create acceptance socket: ({}, {}, {})", address.getAddress(),
                              address.getNetmaskText(), current_.ports.getLogPort());
    }
    // Clearing the set also dropped the discovery socket. It goes back in here, so that it stays
    // watched if opening the new listeners fails and doConfigureServer() returns early.
    if (m_sock_log_scan.getDescriptor() != -1)
        socketSet_.add(&m_sock_log_scan);
}

void QORINetLogServer::configureScanSocket()
{
    unilogger_qnlog().write(Level::INFO, "configureScanSocket");
    // The socket leaves the set and closes before its port changes; doConfigureServer() then opens
    // it anew. With a control port of 5000 it listens on 5003, on the wildcard address, which is
    // why requests are sorted by sender later.
    socketSet_.remove(&m_sock_log_scan);
    m_sock_log_scan.close();
    m_sock_log_scan.setLocalAddress("0.0.0.0", static_cast<uint16_t>(current_.ports.getCtrlPort() + 3));
}

// --- the server thread ---

void QORINetLogServer::run()
{
    // Cleared before the gate is posted. The starting thread holds controlLock_ until then, so a
    // stopServer() call cannot have its request wiped out here.
    stopRequested_ = false;
    startStatus_ = 0;
    {
        std::lock_guard<std::mutex> lock(queueLock_);
        accepting_ = true;
    }
    startGate_.post();
    const timeval wait {0, kLogWaitUs};
    // The discovery socket also serves as the sign of life: if a configuration closes it and
    // cannot reopen it, the loop ends and the cleanup below runs.
    while (m_sock_log_scan.getDescriptor() != -1 && !stopRequested_) {
        uni::Socket* ready = nullptr;
        const uni::UniResult waited = socketSet_.nextReady(&ready, &wait);
        // One ready socket is served per pass, and the events and queued records get their turn
        // after it, so a busy socket cannot hold them back for good.
        if (waited == 0 && ready != nullptr) {
            if (ready == &client_)
                serveClient();
            else if (ready == &m_sock_log_scan)
                serveScanSocket();
            else if (const auto listener = m_sock_accept.heldSocket(ready))
                acceptClient(listener);
        } else if (waited != 0 && waited != kQnTimeout) {
            // A wait that fails returns without having waited, so the pause keeps the loop from
            // spinning. A time-out is the normal idle case and needs none.
            uni::sleepMs(kLogFailurePauseMs);
        }
        pollEvents();
        listenerRest_.resume(socketSet_, uni::monotonicMicroseconds());
        if (const int sent = sendQueuedRecords(); sent < 0) {
            // Goes to standard output because a log record about a failed send could land in the
            // same queue and be sent to the same client.
            std::printf("##QNLS## ERROR: send error %d --> close socket", sent);
            std::fflush(stdout);
            closeClient();
        }
    }
    {
        // The intake closes before the sockets do, so that records from the closing steps are
        // dropped. Those already queued stay and are sent or kept after a next start.
        std::lock_guard<std::mutex> lock(queueLock_);
        accepting_ = false;
    }
    // The set is emptied first because it holds plain pointers to the listeners that
    // m_sock_accept.clear() releases.
    socketSet_.clear();
    m_sock_log_scan.close();
    m_sock_accept.clear();
    closeConnections();
    // Nothing is open any more: a later configuration, even the same one, opens it all again.
    current_ = {};
}

void QORINetLogServer::serveClient()
{
    uint32_t command = 0;
    uint32_t length = 0;
    const int32_t received = receiveStreamMessage(client_, receiveBuffer_, command, length, limits_.message);
    // The close notice is the one message that has an effect here. Others are read off the stream
    // and ignored, and a result below 1 ends the connection.
    if (received < 1 || command == kCloseNotice)
        closeClient();
    // Brings the shared buffer back to 8192 bytes after a message was read into it, so one message
    // does not set the size for the next.
    if (received >= 1)
        receiveBuffer_.resize(kBufferSize);
}

void QORINetLogServer::acceptClient(const std::shared_ptr<uni::TCPSocket>& listener)
{
    unilogger_qnlog().write(Level::DEBUG, "log client connect attempt");
    // With the place free, the connection goes straight into client_. Otherwise it is accepted
    // into a temporary socket, because the peer's address is needed to decide who keeps the place.
    const bool forClient = client_.getDescriptor() == -1;
    uni::TCPSocket incoming(0, uni::kFamilyIpv4);
    if (!forClient) {
        incoming.setSendTimeout(limits_.sendTimeoutMs);
        incoming.setReceiveTimeout(limits_.receiveTimeoutMs);
    }
    if (const int error = acceptInto(forClient ? client_ : incoming, *listener); error != 0) {
        listenerRest_.restAfter(error, socketSet_, listener, uni::monotonicMicroseconds());
        return;
    }
    listenerRest_.accepted();
    if (forClient) {
        unilogger_qnlog().write(Level::DEBUG, "log client connect attempt - success");
        beginClient();
        return;
    }
    // The address is copied now, since closeClient() ends this connection before the log line
    // below names it.
    const std::string current = client_.getPeerAddress();
    if (!takesClientPlace(incoming.getPeerAddress(), current)) {
        unilogger_qnlog().write(Level::DEBUG, "log client connect attempt - failed (socket is open)");
        incoming.close();
        return;
    }
    // As a read failure would: the connection displaced gets no close notice and no drain,
    // which its peer could stretch.
    closeClient();
    client_.takeOver(incoming);
    unilogger_qnlog().log(Level::INFO, "log client connect attempt - success: the command client at {} replaces the "
                                       "log client at {}",
                          client_.getPeerAddress(), current);
    beginClient();
}

int QORINetLogServer::acceptInto(uni::TCPSocket& socket, const uni::TCPSocket& listener)
{
    return ListenerRest::accept(socket, listener);
}

bool QORINetLogServer::takesClientPlace(const std::string& incoming, const std::string& current)
{
    std::lock_guard<std::mutex> lock(approvedLock_);
    // Both sides are asked: an approved newcomer displaces an unapproved holder, but two approved
    // clients do not push each other out. With no list set, the holder stays.
    return approved_ != nullptr && approved_->isApprovedClient(incoming) && !approved_->isApprovedClient(current);
}

void QORINetLogServer::beginClient()
{
    if (!listenerRest_.watchAccepted(socketSet_, client_))
        return;
    clientConnected_ = true;
    // Records still queued are not in the history yet; sendQueuedRecords() adds them on this same
    // thread and sends them next. The new client thus gets no record twice and misses none in
    // between.
    sendLogHistory();
}

void QORINetLogServer::serveScanSocket()
{
    // The buffer is shared with client messages and with replies, which may have left it at
    // another size.
    receiveBuffer_.resize(kBufferSize);
    uint32_t command = 0;
    uint32_t length = 0;
    std::string source;
    // Decided on the sender's address alone: a flood from outside the node's networks, or one
    // the limiter refuses anyway, costs neither a frame check nor a parse.
    const int32_t received = receiveScanRequest(m_sock_log_scan, receiveBuffer_, command, length, source,
                                                [this](const std::string& sender) {
                                                    return inServedSubnet(current_.addresses, sender) &&
                                                           discoveryReplies_.wouldAdmit(sender);
                                                });
    if (received == 0)
        return;
    if (received < 0) {
        unilogger_qnlog().write(Level::DEBUG, "scan connect attempt - status NOT ok");
        return;
    }
    try {
        handleScanMessage(command, length, receiveBuffer_.data() + sizeof(QORINetMessageHeader), source);
    } catch (const std::exception&) {
        // A request that cannot be answered must not end the log service.
    }
}

void QORINetLogServer::handleScanMessage(uint32_t command, uint32_t length, const uint8_t* payload,
                                         const std::string& sourceAddress)
{
    if (command != kLogDiscoveryRequest)
        return;
    const std::optional<ScanRequest> request = parseScanRequest(payload, length);
    if (!request || request->netMask.empty())
        return;
    // Without a port in the request the answer goes to the control port + 2: for a control port of
    // 5000, to 5002, while the request came in on 5003.
    const uint16_t port = request->port.value_or(static_cast<uint16_t>(current_.ports.getCtrlPort() + 2));
    const uni::IpAddressPair chosen =
        uni::findSubnetMatch(current_.addresses, uni::IpAddressPair(request->netAddr, request->netMask));
    if (chosen.isEmpty())
        return;
    // The reply is written into the buffer that payload points into, so nothing may read the
    // request's bytes after this step.
    const uint32_t replyLength = placeScanText(receiveBuffer_, buildScanReply(chosen, request->netAddr));
    // The answer goes to whoever asked, whatever address the request names.
    sendToRequester(sourceAddress, port, kLogDiscoveryReply, replyLength);
}

std::string QORINetLogServer::buildScanReply(const uni::IpAddressPair& chosen, const std::string& clientAddress)
{
    std::string version;
    {
        // setVersionText() may run on another thread, so the text is copied under the lock and the
        // XML is built after its release.
        std::lock_guard<std::mutex> lock(versionLock_);
        version = versionText_;
    }
    pugi::xml_document document;
    buildNetBaseXml(document, kLogServerCmdVersion, version, chosen.getAddress(), chosen.getNetmask(), current_.ports,
                    clientAddress, 0, "");
    return xpugi::toString(document, false);
}

int QORINetLogServer::sendToRequester(const std::string& address, uint16_t port, uint16_t command, uint32_t length)
{
    // A forged source would aim every reply at a third host; only a reply is counted.
    if (!discoveryReplies_.admit(address))
        return 0;
    // A refused reply and a sent one can both give 0, so the result does not tell whether a
    // datagram went out.
    return sendScanDatagram(*this, address, port, receiveBuffer_, command, length);
}

void QORINetLogServer::pollEvents()
{
    int32_t id = 0;
    uint32_t length = 0;
    // The zero time-out makes this a poll. One event at most is handled per pass, so several
    // changes in a row take as many passes.
    if (events_.wait(id, length, 0) < 0)
        return;
    std::string payload(length, '\0');
    // A partly read payload is discarded whole, so that half an address list is not parsed. For a
    // configuration, the empty text decodes to the default one.
    if (length > 0 && events_.readData(payload.data(), length) != static_cast<int32_t>(length))
        payload.clear();
    // Complete first: the handlers log, and a record must not wait on a queue held here.
    events_.complete(0);
    if (id == NewAddressesEvent)
        onEventNewAddresses(uni::ipAddressPairVecFromXml(payload));
    else if (id == RemoveAddressesEvent)
        onEventRemoveAddresses(uni::ipAddressPairVecFromXml(payload));
    else if (id == ConfigureEvent)
        doConfigureServer(decodeConfig(payload));
}

void QORINetLogServer::onEventNewAddresses(const uni::IpAddressPairVec& addresses)
{
    unilogger_qnlog().write(Level::INFO, "onEventNewAddresses");
    const SocketHandlerParams params {kAcceptFlags, current_.ports.getLogPort(), kLogRole};
    // The stored list is replaced by the handler's result. Discovery matches senders against it,
    // and the next configuration is compared with it.
    current_.addresses = m_sock_accept.handleNewAddresses(params, addresses, socketSet_);
}

void QORINetLogServer::onEventRemoveAddresses(const uni::IpAddressPairVec& remaining)
{
    unilogger_qnlog().write(Level::INFO, "onEventRemoveAddresses");
    current_.addresses = m_sock_accept.handleRemoveAddresses(remaining, socketSet_);
    socketSet_.add(&m_sock_log_scan);
    if (client_.getDescriptor() == -1)
        return;
    // The client stays only if the local address its connection uses is still served. Losing
    // another of the node's addresses does not disturb it.
    const std::string clientLocal = client_.getLocalAddress();
    bool kept = false;
    for (const uni::IpAddressPair& address : current_.addresses)
        kept = kept || address.getAddress() == clientLocal;
    if (kept)
        socketSet_.add(&client_);  // keeps reading its close notice
    else
        closeConnections();
}

// --- records ---

int QORINetLogServer::sendQueuedRecords()
{
    uint32_t total = 0;
    std::vector<std::string> moved;
    {
        // The lock covers only the move out of the queue. Copying, history and sending follow
        // without it, so a slow client does not hold up the threads that log.
        std::lock_guard<std::mutex> lock(queueLock_);
        if (queuedLengths_.empty())
            return 0;
        moved.reserve(queuedLengths_.size());
        for (const uint32_t length : queuedLengths_) {
            std::string text(length, '\0');
            queuedBytes_.pop(length, text.data());
            moved.push_back(std::move(text));
            // Each record takes its text plus a 4-byte length in the batch: texts of 30 and 50
            // bytes give 34 + 54 = 88.
            total += length + sizeof(uint32_t);
        }
        queuedLengths_.clear();
    }
    if (sendBuffer_.size() < total)
        sendBuffer_.resize(total);
    uint8_t* out = sendBuffer_.data();
    for (std::string& text : moved) {
        const auto length = static_cast<uint32_t>(text.size());
        std::memcpy(out, &length, sizeof length);
        std::memcpy(out + sizeof length, text.data(), length);
        out += sizeof length + length;
        // The text is moved away here, so it must already be copied into the batch. This happens
        // without a client too, which is how the history fills before anyone connects.
        history_.append(std::move(text));
    }
    if (client_.getDescriptor() == -1 || total == 0)
        return 0;
    return sendBatch(total);
}

void QORINetLogServer::sendLogHistory()
{
    if (history_.empty())
        return;
    // byteCount() counts text only, so 4 bytes per record are added: three texts of 40 bytes give
    // 120 + 12 = 132. The copy loop relies on this being exact.
    const uint64_t total = history_.byteCount() + sizeof(uint32_t) * history_.size();
    sendBuffer_.resize(total);
    uint8_t* out = sendBuffer_.data();
    for (const std::string& text : history_.records()) {
        const auto length = static_cast<uint32_t>(text.size());
        std::memcpy(out, &length, sizeof length);
        std::memcpy(out + sizeof length, text.data(), length);
        out += sizeof length + length;
    }
    // A broken connection shows at the next send or receive.
    sendBatch(static_cast<uint32_t>(total));
    sendBuffer_.resize(kBufferSize);
    // resize() alone keeps the capacity, so the memory of a large history would stay allocated
    // after its one use.
    sendBuffer_.shrink_to_fit();
}

int QORINetLogServer::sendBatch(uint32_t length)
{
    QORINetMessageHeader header {};
    initHeader(&header, kLogBatch, length);
    uint8_t digest[kDigestSize];
    // The digest covers the header and the records, so both must be final by now. It travels last,
    // after the header and the body.
    computeDigest(digest, &header, sendBuffer_.data(), length);
    // A write cut short leaves the stream unusable: it counts as a failure.
    const auto writeAll = [this](const void* data, uint32_t size) -> int {
        const uni::UniResult written = client_.send(data, size);
        if (written < 0)
            return written;
        // A short write becomes a negative code, so run() sees sent < 0 and closes the connection.
        return static_cast<uint32_t>(written) == size ? 0 : kQnTimeout;
    };
    if (const int result = writeAll(&header, sizeof header); result != 0)
        return result;
    if (const int result = writeAll(sendBuffer_.data(), length); result != 0)
        return result;
    return writeAll(digest, kDigestSize);
}

// --- closing ---

void QORINetLogServer::closeClient()
{
    // Removed from the set before closing, so the loop cannot be handed a socket that no longer
    // has a descriptor.
    socketSet_.remove(&client_);
    client_.close();
    clientConnected_ = false;
}

void QORINetLogServer::closeConnections()
{
    unilogger_qnlog().write(Level::INFO, "closeConnections");
    if (client_.getDescriptor() != -1) {
        uint8_t notice[kMessageOverhead] {};
        // The result is not checked, because the connection is closed below whether or not the
        // notice gets through.
        sendMessage(client_, notice, kCloseNotice, 0);
        drainClient();
    }
    closeClient();
}

void QORINetLogServer::drainClient()
{
    // Reads what the client still sends until it closes, at most for the drain time.
    uni::SocketSet drain;
    drain.add(&client_);
    // The deadline is fixed once, so a peer that keeps sending cannot extend it. The steady clock
    // makes it immune to changes of the system time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limits_.drainTimeoutMs);
    const timeval wait {0, kDrainWaitUs};
    while (drain.contains(&client_) && std::chrono::steady_clock::now() < end) {
        uni::Socket* ready = nullptr;
        const uni::UniResult waited = drain.nextReady(&ready, &wait);
        if (waited == 0 && ready == &client_) {
            uint8_t byte = 0;
            const uni::UniResult got = client_.receive(&byte, 1, true);
            // Closed by the peer, or an error; a time-out of the read keeps waiting.
            if (got == 0 || (got < 0 && got != kQnTimeout))
                drain.remove(&client_);
        } else if (waited != 0 && waited != kQnTimeout) {
            uni::sleepMs(kLogFailurePauseMs);
        }
    }
}

} // namespace qorinet_api
