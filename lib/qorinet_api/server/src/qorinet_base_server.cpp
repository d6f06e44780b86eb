/*
 * Runs a control server on one thread that accepts connections, keeps them pending until one is
 * promoted to the client or rejected, and passes the client's messages to dispatchCommand. A pass
 * of the loop serves one ready socket at most, then one posted event, then closes and writes what
 * is due. Other threads hand in work through events_ and requested_, and read the addresses and
 * ports in use under currentLock_. A live connection is the client, an entry of pending_ or an
 * entry of closing_, and waitSet_ holds only plain pointers to their sockets, so a socket leaves
 * it before it is released.
 */
#include "qorinet_api/server/src/qorinet_base_server.h"

#include "qorinet_api/common/src/fault_report.h"
#include "qorinet_api/common/src/qorinet_scan_request.h"
#include "qorinet_api/server/src/request_cpu.h"
#include "uni/api_support/monotonic_clock.h"
#include "uni/channel_logger.h"
#include "uni/process_time.h"

#include <sys/time.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

UNI_CHANNEL_LOGGER(qnbsrv)

namespace qorinet_api {

namespace {

using Severity = uni::log::UniLogSeverityLevel;

// Events, the stop flag and the deadlines are looked at between waits, so on an idle server they
// may wait this long.
constexpr uint32_t kLoopWaitUs = 100'000;
// While replies wait for the client connection's room, the loop waits for that room this long
// at most, and only polls the other sockets.
constexpr long kRoomWaitUs = 10'000;
// Keeps a wait that fails at once from turning the loop into a busy spin.
constexpr uint32_t kFailurePauseMs = 100;
constexpr uint32_t kAcceptSocketFlags = uni::SocketFlag::Listener | uni::SocketFlag::ReuseAddress;
constexpr const char* kRole = "control";
constexpr size_t kKeptMessageRoom = 64 * 1024;
// What a draining connection has sent is read in pieces of this size and thrown away.
constexpr size_t kDrainReadSize = 256;

// The control port keeps as many connections waiting as may be pending: with fewer, peers that
// connect again and again fill its queue, and a fresh client's connection waits for its second
// try, a second later.
std::shared_ptr<uni::TCPSocket> makeAcceptSocket(uint32_t flags)
{
    auto socket = std::make_shared<uni::TCPSocket>(flags, uni::kFamilyIpv4);
    socket->setListenQueue(static_cast<int>(QORINetBaseServer::kMaxPendingConnections));
    return socket;
}

template <class... Args>
void logAt(Severity::T level, fmt::format_string<Args...> format, Args&&... args)
{
    unilogger_qnbsrv().log(level, format, std::forward<Args>(args)...);
}

bool sameAddresses(const uni::IpAddressPairVec& a, const uni::IpAddressPairVec& b)
{
    return a == b;
}

// Copied byte for byte into the event queue and out again, so it may hold plain values only.
// processEvents ignores an interface event that does not bring back exactly this size.
struct InterfaceEventPayload {
    int32_t interfaceIndex;
    int32_t event;
};

} // namespace

QORINetBaseServer::QORINetBaseServer(NetAddressObserver* listener, std::shared_ptr<IfNetIfProvider> interfaces)
    : uni::Thread("QORINet_Base_Server", true)
    , listener_(listener)
    , observer_(std::move(interfaces))
    , m_sock_accept(makeAcceptSocket, uni::sleepMs)
    , listenerRest_(unilogger_qnbsrv(), kRole)
{
    // Whatever connection it takes over: its replies wait in the send queue, never the thread.
    client_.setSendWithoutWaiting(true);
}

QORINetBaseServer::~QORINetBaseServer()
{
    // The loop works on this object's members, so it is told to stop before they are destroyed.
    stopServer();
}

// While the thread runs, the settings are only stored and an event is posted, because the sockets
// belong to the loop. After two quick calls both events read the newest settings, and the second
// finds nothing left to change. Without a running thread the caller applies them itself, which
// opens the accept sockets before startServer.
void QORINetBaseServer::configureServer(const uni::IpAddressPairVec& addresses, const QORINetPorts& ports,
                                        uint32_t observerMode)
{
    // Stored before the event is posted, so the loop sees a new mode even when addresses and ports
    // stay the same.
    requestedObserverMode_ = observerMode;
    if (threadState() == uni::Thread::Running || threadState() == uni::Thread::Starting) {
        {
            std::lock_guard<std::mutex> hold(requestedLock_);
            requested_.setAddresses(addresses);
            requested_.setPorts(ports);
        }
        events_.post(kEventConfigure, nullptr, 0);
        return;
    }
    doConfigureServer(addresses, ports);
}

// Returns once run has posted started_, which it does after setting startResult_ and before its
// first pass. The message buffer is sized here, before the new thread can use it. A call on a
// running server changes nothing and repeats the result.
int QORINetBaseServer::startServer()
{
    if (threadState() == uni::Thread::Running)
        return startResult_;
    message_.assign(bufferSize(), 0);
    start();
    started_.wait();
    return startResult_;
}

void QORINetBaseServer::stopServer()
{
    // The loop tests this flag between passes, so a pass under way is finished first.
    stop_ = true;
    stop();
}

// The copy is made while the lock is held, as the loop may replace the list right afterwards.
uni::IpAddressPairVec QORINetBaseServer::getAddresses()
{
    const std::lock_guard hold(currentLock_);
    return current_.getAddresses();
}

QORINetPorts QORINetBaseServer::getPorts()
{
    const std::lock_guard hold(currentLock_);
    return current_.getPorts();
}

bool QORINetBaseServer::servesNetworkOf(const std::string& address)
{
    const std::lock_guard hold(currentLock_);
    return inServedSubnet(current_.addresses(), address);
}

// Called on the loop thread, which therefore reads current_ elsewhere without the lock. The lock
// is for the getters that other threads call.
void QORINetBaseServer::setCurrentAddresses(uni::IpAddressPairVec addresses)
{
    const std::lock_guard hold(currentLock_);
    current_.setAddresses(std::move(addresses));
}

void QORINetBaseServer::notifyInterfaceEvent(int32_t interfaceIndex, int32_t event)
{
    const InterfaceEventPayload payload {interfaceIndex, event};
    events_.post(kEventInterface, &payload, sizeof payload);
}

// Only posts: handleInterfaceEvent does the work on the loop thread, so the notifying thread
// touches no socket.
void QORINetBaseServer::onNetIfEvent(uint32_t interfaceIndex, uni::NetIfEvent event)
{
    notifyInterfaceEvent(static_cast<int32_t>(interfaceIndex), static_cast<int32_t>(event));
}

bool QORINetBaseServer::isClientConnected() const
{
    return client_.getDescriptor() != -1;
}

// Replies are written last in a pass, so what a message, an event or the idle hook has queued
// leaves in the same pass as far as there is room. The first step is either the short path for a
// client in conversation or the full wait set.
void QORINetBaseServer::run()
{
    stop_ = false;
    startResult_ = 0;
    started_.post();
    onServerStarted();

    while (!stop_) {
        // With no accept socket open the loop ends as on a stop, and the steps below it close a
        // client that is still connected.
        if (!m_sock_accept.anyOpen())
            break;

        if (clientRequestArrived())
            readClientMessage();
        else
            serveWaitSet();
        processEvents();
        onServerIdle();
        // A send that fell short only notes its descriptor, since the code that sent may still be
        // using the connection. It is dropped here, after that code has returned.
        closeUnwritten();
        writeClientReplies();
    }

    closeConnections();
    for (const auto& socket : m_sock_accept.heldSockets())
        socket->close();
    for (const PendingConnection& pending : pending_)
        pending.socket->close();
    pending_.clear();
    for (const ClosingConnection& closing : closing_)
        closing.socket->close();
    closing_.clear();
    // Plain pointers to the sockets just released must not stay for a later start.
    waitSet_.clear();
}

// The wait set names one ready socket, and where that socket is found decides its reader: the
// client, an accept socket, a draining connection, otherwise a pending one. With a message read
// ahead the timeout is 0, so a timeout then means that nobody else is ready and the held message
// has its turn.
void QORINetBaseServer::serveWaitSet()
{
    // A message already read ahead wakes no select: the others are only polled then. Nor does
    // room for the client's waiting replies: the wait is for that room then, and is short.
    const bool clientMessageHeld = readingClient() && clientAhead_.holdsMessage();
    const bool repliesWaiting = !clientMessageHeld && isClientConnected() && clientReplies_.queued() > 0;
    if (repliesWaiting)
        client_.waitWritable(0, kRoomWaitUs);
    timeval timeout {0, clientMessageHeld || repliesWaiting ? 0 : kLoopWaitUs};
    uni::Socket* ready = nullptr;
    const uni::UniResult waited = waitSet_.nextReady(&ready, &timeout);
    // Taken after the wait, which may have lasted 100 ms: deadlines set from an earlier time would
    // run out too soon.
    const uint64_t now = uni::monotonicMicroseconds();
    lastWaitSetPassUs_ = now;
    // A pass through the wait set ends the conversation, and only a client message read below
    // starts it again.
    conversing_ = false;
    if (waited == uni::kUniOk && ready != nullptr) {
        if (ready == &client_) {
            readClientMessage();
        } else if (const auto listener = m_sock_accept.heldSocket(ready)) {
            acceptConnection(listener, now);
        } else if (const auto closing = findClosing(ready->getDescriptor()); closing != closing_.end()) {
            readClosing(closing, now);
        } else {
            readPendingMessage(ready, now);
        }
    } else if (waited == uni::kUniTimeout && clientMessageHeld) {
        readClientMessage();
    } else if (waited != uni::kUniTimeout) {
        // Also reached when the wait succeeds but names no socket.
        uni::sleepMs(kFailurePauseMs);
    }
    // Comes after the ready socket was served, so a message completed in this pass is not cut off
    // by its deadline.
    closeExpired(now);
    listenerRest_.resume(waitSet_, now);
}

// A descriptor names a connection only while it is open, as the system hands the number out again
// after a close.
QORINetBaseServer::PendingList::iterator QORINetBaseServer::findPending(int descriptor)
{
    return std::find_if(pending_.begin(), pending_.end(), [descriptor](const PendingConnection& pending) {
        return pending.socket->getDescriptor() == descriptor;
    });
}

QORINetBaseServer::ClosingList::iterator QORINetBaseServer::findClosing(int descriptor)
{
    return std::find_if(closing_.begin(), closing_.end(), [descriptor](const ClosingConnection& closing) {
        return closing.socket->getDescriptor() == descriptor;
    });
}

void QORINetBaseServer::restoreMessageBuffer()
{
    message_.resize(bufferSize(), 0);
    // The room of a long message is kept up to a bound: a client asking for the same long text
    // again and again costs no allocation per message, and a huge one is not held on to.
    if (message_.capacity() > kKeptMessageRoom)
        message_.shrink_to_fit();
}

bool QORINetBaseServer::clientRequestArrived()
{
    // A client in conversation sends its next request right after the reply: the read that
    // waits for it saves a select per message. The wait set is asked again once the window
    // has passed since it last answered, so that the accept sockets, the pending connections
    // and the stop flag wait at most about two windows longer, and at once after it named
    // another socket; nor is a select result still being handed out passed over, in which
    // the client may stand as ready.
    if (!conversing_ || !readingClient() || waitSet_.hasPending()
        || uni::monotonicMicroseconds() - lastWaitSetPassUs_ >= uint64_t {kConversationWindowMs} * 1000)
        return false;
    if (clientAhead_.holdsMessage())
        return true;
    // Waits at most the kConversationWindowMs that promoteToClient set as the receive timeout, so
    // the short path cannot hold the thread for long.
    const uni::UniResult got = clientAhead_.fill(client_, kMessageOverhead);
    // The end or a failure of the connection counts as arrived too: readClientMessage then meets
    // it and drops the client.
    return got != uni::kUniTimeout && got != uni::kUniInterrupted;
}

void QORINetBaseServer::readClientMessage()
{
    // The library counts this thread's time from here in the request's limit.
    const RequestCpuMark request;
    uint32_t command = 0;
    uint32_t length = 0;
    const int32_t received =
        receiveStreamMessage(client_, clientAhead_, message_, command, length, ReceiveLimits::commandConnection());
    // Both cases end the connection, and connectionClosed is told which: 0 for a failed read or an
    // end of stream, 1 for the client's own close notice. The connection is dropped first, so
    // isClientConnected is already false in that call.
    if (received < 1 || command == kCloseNotice) {
        dropClientConnection();
        connectionClosed(received < 1 ? 0 : 1);
        restoreMessageBuffer();
        return;
    }
    dispatchCommand(command, length, message_.data());
    restoreMessageBuffer();
    // Holds even if the command closed or paused the client, because clientRequestArrived asks
    // readingClient before it reads.
    conversing_ = true;
}

bool QORINetBaseServer::readingClient() const
{
    return isClientConnected() && !clientRequestsPaused_;
}

// The socket leaves the wait set first, and clientConnectionClosing still finds it open. The reset
// throws away queued replies and a remembered write failure, which would otherwise meet the next
// client. connectionClosed is not called here: callers that lost the client make that call
// themselves.
void QORINetBaseServer::dropClientConnection()
{
    waitSet_.remove(&client_);
    clientConnectionClosing();
    client_.close();
    clientReplies_.reset();
    clientRequestsPaused_ = false;
}

void QORINetBaseServer::writeClientReplies()
{
    if (!isClientConnected())
        return;
    const size_t waiting = clientReplies_.writeQueued();
    // Bytes the peer takes from the queue restart the stall time, so a slow reader is kept and one
    // that takes nothing for the whole timeout is dropped.
    if (clientReplies_.stalledUs() >= uint64_t {kClientSendTimeoutMs} * 1000) {
        logAt(Severity::WARNING, "client connection from {} closed: a reply could not be written whole",
              client_.getPeerAddress());
        dropClientConnection();
        connectionClosed(0);
        return;
    }
    pauseClientRequests(waiting > kClientBacklogBytes);
}

// Above the backlog bound the client's requests stay unread, so a client that asks without reading
// its replies cannot grow the queue by asking more. Reading resumes once writeClientReplies finds
// the backlog back within the bound.
void QORINetBaseServer::pauseClientRequests(bool paused)
{
    if (paused == clientRequestsPaused_)
        return;
    clientRequestsPaused_ = paused;
    if (paused)
        waitSet_.remove(&client_);
    else if (!waitSet_.contains(&client_))
        waitSet_.add(&client_);
}

// Gathers a pending connection's message over as many passes as it takes and hands it on only when
// it is whole and checkMessage accepts it. A failed read, an end of stream, a refused message or a
// close notice drops the connection without a notice.
void QORINetBaseServer::readPendingMessage(uni::Socket* ready, uint64_t nowUs)
{
    const auto found = findPending(ready->getDescriptor());
    if (found == pending_.end())
        return;
    const int32_t received = readArrived(*found, nowUs);
    // The part read so far stays with the connection for a later pass.
    if (received == uni::kUniTimeout)
        return;
    uint32_t command = 0;
    uint32_t length = 0;
    if (received < 1 || checkMessage(found->arriving, received, command, length) < 1 || command == kCloseNotice) {
        dropPending(found);
        return;
    }
    if (message_.size() < length)
        message_.resize(length, 0);
    std::memcpy(message_.data(), found->arriving.data() + sizeof(QORINetMessageHeader), length);
    // The payload has been copied out, so the entry is made ready for its next message now: after
    // the hook, found may point to an erased entry. Both fields go back together, as readArrived
    // takes an empty buffer for the start of a header.
    found->arriving.clear();
    found->arrived = 0;
    // Held here: the hook may promote or reject the connection, which drops it from the list.
    const std::shared_ptr<uni::TCPSocket> socket = found->socket;
    handlePendingMessage(*socket, command, length, message_.data());
    restoreMessageBuffer();
}

// Reads in two steps, the header and then the rest. For a payload of 100 bytes the buffer first
// has the header's size and then grows to 140, and 140 is returned once all have arrived.
// kUniTimeout means the message is not whole yet; other values below 1 end the connection.
int32_t QORINetBaseServer::readArrived(PendingConnection& pending, uint64_t nowUs)
{
    // Only what the message lacks is read: the bytes behind it stay in the connection for the
    // next message, or for the client connection this one may become.
    for (;;) {
        if (pending.arriving.empty())
            pending.arriving.resize(sizeof(QORINetMessageHeader));
        const uni::UniResult got = pending.socket->receiveAvailable(pending.arriving.data() + pending.arrived,
                                                                    pending.arriving.size() - pending.arrived);
        // An interrupted read says nothing about the peer, so it is answered like a lack of bytes
        // and the connection is kept.
        if (got == uni::kUniInterrupted)
            return uni::kUniTimeout;
        if (got <= 0)
            return got;
        // Set once, at a message's first bytes: sending the rest in small pieces wins no more
        // time, and a connection between messages has no deadline.
        if (pending.arrived == 0)
            pending.deadlineUs = nowUs + uint64_t {kPendingMessageTimeoutMs} * 1000;
        pending.arrived += static_cast<size_t>(got);
        if (pending.arrived < pending.arriving.size())
            continue;
        // Even a message without payload has its digest behind the header, so more bytes than the
        // header means the whole message is here.
        if (pending.arrived > sizeof(QORINetMessageHeader))
            return static_cast<int32_t>(pending.arrived);
        QORINetMessageHeader header;
        std::memcpy(&header, pending.arriving.data(), sizeof header);
        // Tested before the length sizes the buffer, so a header alone cannot make the server
        // allocate more than a small request needs.
        if (header.length > ReceiveLimits::smallRequest().maxPayload)
            return kQnLengthMismatch;
        pending.arriving.resize(sizeof header + header.length + kDigestSize);
    }
}

void QORINetBaseServer::readClosing(ClosingList::iterator closing, uint64_t nowUs)
{
    uint8_t discarded[kDrainReadSize];
    const uni::UniResult got = closing->socket->receiveAvailable(discarded, sizeof discarded);
    if (got == uni::kUniTimeout || got == uni::kUniInterrupted)
        return;
    if (got <= 0) {
        // The peer closed: its drain is done.
        dropClosing(closing);
        return;
    }
    closing->quietEndUs = nowUs + drain_.quietUs();
}

void QORINetBaseServer::closeExpired(uint64_t nowUs)
{
    for (auto pending = pending_.begin(); pending != pending_.end();) {
        if (pending->arrived > 0 && nowUs >= pending->deadlineUs) {
            logAt(Severity::DEBUG, "pending connection from {} closed: its message was not whole within {} ms",
                  pending->socket->getPeerAddress(), kPendingMessageTimeoutMs);
            pending = dropPending(pending);
        } else {
            ++pending;
        }
    }
    for (auto closing = closing_.begin(); closing != closing_.end();) {
        // Input moves quietEndUs on but never endUs. With a quiet time of 200 ms and a total of
        // 1000 ms, bytes at 900 ms move the quiet end to 1100 ms, yet the connection is closed at
        // 1000 ms.
        if (nowUs >= std::min(closing->quietEndUs, closing->endUs))
            closing = dropClosing(closing);
        else
            ++closing;
    }
}

void QORINetBaseServer::closeUnwritten()
{
    // Taken and cleared in one step. It holds the last connection of the pass whose send fell
    // short; one that has left both lists since is passed over. The client is never noted here, as
    // its replies go through clientReplies_.
    const int descriptor = std::exchange(unwritten_, -1);
    if (descriptor == -1)
        return;
    if (const auto pending = findPending(descriptor); pending != pending_.end()) {
        logAt(Severity::DEBUG, "pending connection from {} closed: it does not read its replies",
              pending->socket->getPeerAddress());
        dropPending(pending);
    } else if (const auto closing = findClosing(descriptor); closing != closing_.end()) {
        dropClosing(closing);
    }
}

// The order matters: erasing the entry may release the socket, to which the wait set holds a plain
// pointer. The next entry is returned so that closeExpired can go on with its walk.
QORINetBaseServer::PendingList::iterator QORINetBaseServer::dropPending(PendingList::iterator pending)
{
    waitSet_.remove(pending->socket.get());
    pending->socket->close();
    return pending_.erase(pending);
}

QORINetBaseServer::ClosingList::iterator QORINetBaseServer::dropClosing(ClosingList::iterator closing)
{
    waitSet_.remove(closing->socket.get());
    closing->socket->close();
    return closing_.erase(closing);
}

// pending_ must not be empty, since front() of an empty list is undefined; both callers see to
// that.
void QORINetBaseServer::evictOldestPending()
{
    // No drain, so that a flood of connections cannot hold the thread.
    const std::shared_ptr<uni::TCPSocket> oldest = pending_.front().socket;
    pending_.pop_front();
    waitSet_.remove(oldest.get());
    sendCloseNotice(*oldest);
    oldest->close();
}

void QORINetBaseServer::acceptConnection(const std::shared_ptr<uni::TCPSocket>& listener, uint64_t nowUs)
{
    logAt(Severity::DEBUG, "client connect attempt");
    auto socket = std::make_shared<uni::TCPSocket>(0, uni::kFamilyIpv4);
    socket->setLocalAddress(listener->getLocalAddress(), static_cast<uint16_t>(current_.ports().getCtrlPort()));
    socket->setReceiveTimeout(kPendingReceiveTimeoutMs);
    socket->setSendWithoutWaiting(true);
    if (const int error = acceptInto(*socket, *listener); error != 0) {
        logAt(Severity::DEBUG, "client connect attempt - acceptConnection failed");
        if (ListenerRest::isShortage(error))
            acceptStarved(error, listener, nowUs);
        return;
    }
    logAt(Severity::DEBUG, "client connect attempt - acceptConnection success");
    listenerRest_.accepted();
    // A connection that cannot be watched is never listed, and its socket is released on return.
    if (!listenerRest_.watchAccepted(waitSet_, *socket))
        return;
    // The oldest gives way to the newest.
    if (pending_.size() >= kMaxPendingConnections)
        evictOldestPending();
    pending_.emplace_back(socket);
    // Called once the connection is listed, because promoteToClient and rejectPending find it only
    // in pending_.
    connectionOpened(*socket);
}

int QORINetBaseServer::acceptInto(uni::TCPSocket& socket, const uni::TCPSocket& listener)
{
    return ListenerRest::accept(socket, listener);
}

// Makes room in order of least loss: a connection already rejected, then the oldest pending one.
// Only when there is neither does the listener rest, since a waiting connection would otherwise
// wake the loop again and again. The client is never given up for a newcomer.
void QORINetBaseServer::acceptStarved(int error, const std::shared_ptr<uni::TCPSocket>& listener, uint64_t nowUs)
{
    if (!closing_.empty()) {
        listenerRest_.tell(error, "a rejected connection is closed before its drain is over");
        dropClosing(closing_.begin());
    } else if (!pending_.empty()) {
        listenerRest_.tell(error, "the oldest pending connection is closed");
        evictOldestPending();
    } else {
        listenerRest_.restAfter(error, waitSet_, listener, nowUs);
    }
}

// Takes one event at most and does not wait for it, so a row of events is spread over passes with
// socket work between them.
void QORINetBaseServer::processEvents()
{
    int32_t id = 0;
    uint32_t length = 0;
    if (events_.wait(id, length, 0) < 0)
        return;
    InterfaceEventPayload payload {};
    const int32_t got = length > 0 ? events_.readData(&payload, sizeof payload) : 0;
    events_.complete(0);
    if (id == kEventConfigure) {
        uni::IpAddressPairVec addresses;
        QORINetPorts ports;
        {
            // Copied under the lock and applied outside it, so a thread in configureServer does
            // not wait while sockets are opened.
            std::lock_guard<std::mutex> hold(requestedLock_);
            addresses = requested_.addresses();
            ports = requested_.ports();
        }
        doConfigureServer(addresses, ports);
    } else if (id == kEventInterface && got == static_cast<int32_t>(sizeof payload)) {
        handleInterfaceEvent(payload.interfaceIndex, payload.event);
    }
}

// Runs on the loop thread, or on the caller's while no thread runs. New addresses or ports replace
// all accept sockets, while the client and the pending connections live on and are put back by
// rebuildWaitSet. If only the observer mode differs, no socket is touched.
void QORINetBaseServer::doConfigureServer(const uni::IpAddressPairVec& addresses, const QORINetPorts& ports)
{
    logAt(Severity::INFO, "doConfigureServer");
    const bool changed = !sameAddresses(addresses, current_.addresses()) || !(ports == current_.ports());
    if (changed) {
        {
            const std::lock_guard hold(currentLock_);
            current_.setAddresses(addresses);
            current_.setPorts(ports);
        }
        configureAcceptSockets();
        const int opened = m_sock_accept.openSockets();
        if (opened != 0)
            logAt(Severity::ERROR, "m_sock_accept.openSockets() failed with {}", opened);
        reportUnopenedListeners(unilogger_qnbsrv(), m_sock_accept.heldSockets(), kRole);
        listenFailed_ = opened != 0;
        rebuildWaitSet();
        configureObserver();
    } else if (appliedObserverMode_ != requestedObserverMode_) {
        configureObserver();
    }
}

void QORINetBaseServer::configureObserver()
{
    // Loaded once, so a mode requested during this call still differs from the applied one and is
    // taken up by its own event.
    appliedObserverMode_ = requestedObserverMode_.load();
    observer_.configure(current_.addresses(), static_cast<int32_t>(appliedObserverMode_.load()));
}

// The wait set may still point to the sockets cleared here, so rebuildWaitSet must follow before
// the next wait.
void QORINetBaseServer::configureAcceptSockets()
{
    logAt(Severity::INFO, "configureAcceptSockets");
    m_sock_accept.clear();
    const uint32_t port = current_.ports().getCtrlPort();
    for (const uni::IpAddressPair& address : current_.addresses()) {
        auto socket = makeAcceptSocket(kAcceptSocketFlags);
        socket->setLocalAddress(address.getAddress(), static_cast<uint16_t>(port));
        m_sock_accept.add(socket, address.getNetmask());
        logAt(Severity::DEBUG, "create acceptance socket: ({}, {}, {})", address.getAddress(),
              address.getNetmaskText(), port);
    }
}

void QORINetBaseServer::rebuildWaitSet()
{
    waitSet_.clear();
    for (const auto& socket : m_sock_accept.heldSockets())
        waitSet_.add(socket.get());
    watchConnections();
}

// A client whose requests are paused is left out, so rebuilding the set does not lift the pause.
void QORINetBaseServer::watchConnections()
{
    if (readingClient())
        waitSet_.add(&client_);
    for (const PendingConnection& pending : pending_)
        waitSet_.add(pending.socket.get());
    for (const ClosingConnection& closing : closing_)
        waitSet_.add(closing.socket.get());
}

// The server's own sockets are changed before listener_ is told, so it hears of a state already in
// effect. An update removes before it adds, in both places. The removal calls are given the
// addresses that remain, not those that went.
void QORINetBaseServer::handleInterfaceEvent(int32_t interfaceIndex, int32_t event)
{
    const NetInterfaceAction action = observer_.classify(static_cast<uint32_t>(interfaceIndex), event);
    const uni::IpAddressPairVec added = observer_.addedAddresses();
    const uni::IpAddressPairVec known = observer_.knownAddresses();
    switch (action) {
    case ADDITION:
        onNewAddresses(added);
        if (listener_ != nullptr)
            listener_->addressesAdded(added);
        break;
    case UPDATE:
        onRemoveAddresses(known);
        onNewAddresses(added);
        if (listener_ != nullptr) {
            listener_->addressesRemoved(known);
            listener_->addressesAdded(added);
        }
        break;
    case REMOVAL:
        onRemoveAddresses(known);
        if (listener_ != nullptr)
            listener_->addressesRemoved(known);
        break;
    case IGNORE_ITF:
        break;
    }
}

void QORINetBaseServer::onNewAddresses(const uni::IpAddressPairVec& addresses)
{
    logAt(Severity::INFO, "onNewAddresses {}", uni::joinIpAddressPairs(addresses));
    const SocketHandlerParams params {kAcceptSocketFlags, current_.ports().getCtrlPort(), kRole};
    // The list in use becomes what the handler returns, not what it was asked for.
    setCurrentAddresses(m_sock_accept.handleNewAddresses(params, addresses, waitSet_));
    afterNewAddresses();
}

void QORINetBaseServer::onRemoveAddresses(const uni::IpAddressPairVec& remaining)
{
    logAt(Severity::INFO, "onRemoveAddresses{}", uni::joinIpAddressPairs(remaining));
    const uni::IpAddressPairVec kept = m_sock_accept.handleRemoveAddresses(remaining, waitSet_);
    setCurrentAddresses(kept);
    const bool clientAddressGone =
        isClientConnected() && std::none_of(kept.begin(), kept.end(), [this](const uni::IpAddressPair& pair) {
            return pair.getAddress() == client_.getLocalAddress();
        });
    if (clientAddressGone) {
        // Closes the pending connections as well, whichever address they came in on.
        closeConnections();
        // The client is gone as surely as after a failed read: its server must hear of it.
        connectionClosed(0);
    }
    watchConnections();
    afterRemoveAddresses();
}

bool QORINetBaseServer::sendCloseNotice(uni::Socket& socket)
{
    uint8_t notice[kMessageOverhead] {};
    // True only when the whole notice of 40 bytes was taken; rejectPending uses this to skip the
    // drain for a peer that does not read.
    return sendMessage(socket, notice, kCloseNotice, 0) == static_cast<int32_t>(kMessageOverhead);
}

// Goes through the reply queue so that it cannot cut into a reply partly written. The queue also
// answers the full count for a message it merely kept, so it must be empty too before the notice
// counts as sent.
bool QORINetBaseServer::sendClientCloseNotice()
{
    return clientReplies_.send(nullptr, kCloseNotice, 0) == static_cast<int32_t>(kMessageOverhead)
           && clientReplies_.queued() == 0;
}

// Holds the calling thread until the peers have closed, the idle waits are used up or the total
// time is over. It waits on a set of its own, so no other socket is served meanwhile. The sockets
// stay open; closing them is the caller's part.
void QORINetBaseServer::drainSockets(const std::vector<uni::Socket*>& sockets, bool pauseOnFailure)
{
    uni::SocketSet local;
    for (uni::Socket* socket : sockets)
        local.add(socket);
    int idleWaits = drain_.idleWaits;
    const uint64_t end = uni::monotonicMicroseconds() + drain_.totalUs;
    std::vector<uni::Socket*> members = sockets;
    while (!members.empty() && idleWaits > 0 && uni::monotonicMicroseconds() < end) {
        timeval timeout {0, static_cast<suseconds_t>(drain_.waitMs) * 1000};
        uni::Socket* ready = nullptr;
        const uni::UniResult waited = local.nextReady(&ready, &timeout);
        if (waited == uni::kUniTimeout) {
            // Idle waits add up and input does not reset the count: with 3 waits of 100 ms, three
            // silent ones end the drain even if bytes came between them.
            --idleWaits;
            continue;
        }
        if (waited != uni::kUniOk || ready == nullptr) {
            if (pauseOnFailure)
                uni::sleepMs(kFailurePauseMs);
            continue;
        }
        uint8_t byte = 0;
        // Input is thrown away; only the end of the stream or a failure takes the socket out of
        // the drain.
        if (ready->receive(&byte, 1, true) <= 0) {
            local.remove(ready);
            members.erase(std::remove(members.begin(), members.end(), ready), members.end());
        }
    }
}

// Sends the notices first and then drains all connections together, so the time limit applies once
// and not per connection. Connections in closing_ are left alone, as their notice is already out.
void QORINetBaseServer::closeConnections()
{
    logAt(Severity::INFO, "closeConnections");
    std::vector<uni::Socket*> sockets;
    if (isClientConnected()) {
        waitSet_.remove(&client_);
        // A client that does not take its replies would not read the notice behind them.
        if (sendClientCloseNotice())
            sockets.push_back(&client_);
    }
    for (const PendingConnection& pending : pending_) {
        waitSet_.remove(pending.socket.get());
        sendCloseNotice(*pending.socket);
        sockets.push_back(pending.socket.get());
    }
    drainSockets(sockets, true);
    if (isClientConnected())
        dropClientConnection();
    for (const PendingConnection& pending : pending_)
        pending.socket->close();
    pending_.clear();
}

// Moves a pending connection into client_ and does nothing for a socket that is not pending. The
// old socket leaves the wait set before the takeover, and client_ enters it only when its state is
// fresh.
void QORINetBaseServer::promoteToClient(uni::TCPSocket& socket)
{
    const auto found = findPending(socket.getDescriptor());
    if (found == pending_.end())
        return;
    // Keeps the socket alive past the erase below, which removes the list's own reference.
    const std::shared_ptr<uni::TCPSocket> pending = found->socket;
    waitSet_.remove(pending.get());
    client_.takeOver(*pending);
    client_.applyReceiveTimeout(kConversationWindowMs);
    // Bytes read ahead from an earlier client would be taken for this one's. Nothing of the new
    // connection is lost, as readArrived leaves what follows a message in the socket.
    clientAhead_.clear();
    clientReplies_.reset();
    clientRequestsPaused_ = false;
    pending_.erase(found);
    waitSet_.add(&client_);
}

void QORINetBaseServer::rejectPending(uni::TCPSocket& socket)
{
    const auto found = findPending(socket.getDescriptor());
    if (found == pending_.end())
        return;
    // Drained in the loop's wait: a peer that reads and never closes holds nobody meanwhile.
    const std::shared_ptr<uni::TCPSocket> rejected = found->socket;
    pending_.erase(found);
    if (!sendCloseNotice(*rejected)) {
        // It does not read: nothing to wait for.
        waitSet_.remove(rejected.get());
        rejected->close();
        return;
    }
    // Bounds the drains as well: the one begun longest ago is cut short for the new one.
    if (closing_.size() >= kMaxPendingConnections)
        dropClosing(closing_.begin());
    const uint64_t now = uni::monotonicMicroseconds();
    // The socket has stayed in the wait set, so what the peer still sends, or its close, reaches
    // readClosing.
    closing_.push_back({rejected, now + drain_.quietUs(), now + drain_.totalUs});
}

void QORINetBaseServer::closeClient()
{
    if (!isClientConnected())
        return;
    dropClientConnection();
}

// The client's messages may wait in its queue. Other connections have none, so a message taken
// only in part leaves a cut stream, and the connection is noted for closeUnwritten.
int32_t QORINetBaseServer::sendFramed(uni::Socket& socket, const uint8_t* payload, uint16_t command,
                                      uint32_t length)
{
    if (&socket == &client_)
        return sendReply(payload, command, length);
    if (payload == nullptr && length > 0)
        return kQnNullArgument;
    // One buffer for the short answers to pending connections: no allocation per message.
    frameMessage(reply_, payload, command, length);
    const int32_t sent = socket.send(reply_.data(), reply_.size());
    // A peer that is gone is left to the read that finds its end (and a close notice before it).
    const bool whole = sent >= 0 && static_cast<uint64_t>(sent) == uint64_t {length} + kMessageOverhead;
    if (!whole && sent != uni::kUniSystemError)
        unwritten_ = socket.getDescriptor();
    return sent;
}

int32_t QORINetBaseServer::sendReply(const uint8_t* buffer, uint16_t command, uint32_t length)
{
    if (!isClientConnected())
        return uni::kUniNotReady;
    // A count in return means written or queued, not received; writeClientReplies carries on with
    // the rest.
    return clientReplies_.send(buffer, command, length);
}

} // namespace qorinet_api
