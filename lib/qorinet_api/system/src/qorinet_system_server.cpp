/*
 * Runs the system service's single server thread: one loop waits on the listeners, the UDP request
 * socket and at most one TCP client, and hands whole messages to dispatchCommand. Other threads do
 * no socket work while it runs; they leave events in ownEvents_ or change fields guarded by a
 * mutex or an atomic, and the loop picks these up on a later turn. Each turn also expires
 * half-received messages, wakes resting listeners and sends the periodic announcement. Client
 * bytes gather in clientInput_ across turns, so a slow sender does not hold the loop. When the
 * loop ends, the client is told and drained before the sockets close.
 */
#include "qorinet_api/system/src/qorinet_system_server.h"

#include "qorinet_api/common/src/fault_report.h"
#include "qorinet_api/system/src/qorinet_system_codes.h"
#include "qorinet_api/system/src/qorinet_system_log.h"
#include "uni/api_support/monotonic_clock.h"
#include "uni/process_time.h"

#include <algorithm>
#include <cstring>

namespace qorinet_api {

namespace {

using Severity = uni::log::UniLogSeverityLevel;

// Upper bound on one idle turn: quit_, queued events, the partial-message deadline and the
// announcement are looked at only between waits, so a longer wait would delay all of them.
constexpr timeval kLoopWait {0, 100'000};
constexpr timeval kDrainWait {0, 20'000};
constexpr uint32_t kErrorPauseMs = 100;
// Counts silent waits in closeConnections: 50 waits of 20 ms make about one second.
constexpr int kDrainTimeouts = 50;
// Messages of the connected client taken before a new connection is judged: enough for a
// request and the end behind it, few enough that a talkative client cannot stall the loop.
constexpr int kSettleRounds = 4;
// The client is read only when the wait set names it, so a read does not wait; this bounds
// the rare one that would.
constexpr uint32_t kClientReceiveTimeoutMs = 100;
// A client that does not read its answers fills the connection; a send waits this long for
// room before the client is given up, instead of holding the loop.
constexpr uint32_t kClientSendTimeoutMs = 1000;

uint64_t wallClockNowUs()
{
    uni::TimeStampUs now = 0;
    uni::nowUs(now);
    return now;
}

// Fills only the facilities the caller left empty, so the rest of the class can call each of them
// without a check, and a caller can replace just one, such as the clock.
QORINetSystemServerHost withDefaults(QORINetSystemServerHost host)
{
    if (!host.interfaces)
        host.interfaces = std::make_shared<UniNetIfProxy>();
    if (!host.netlinkOpener)
        host.netlinkOpener = uni::openNetlinkSocket;
    if (!host.wallClockUs)
        host.wallClockUs = wallClockNowUs;
    if (!host.sleepMs)
        host.sleepMs = uni::sleepMs;
    if (host.monotonicUs == nullptr)
        host.monotonicUs = uni::monotonicMicroseconds;
    if (!host.accept)
        host.accept = ListenerRest::accept;
    return host;
}

} // namespace

void NetNotificationWrapper::onNetIfEvent(uint32_t interfaceIndex, uni::NetIfEvent event)
{
    // The pointer is loaded once, so the test and the call use the same value even if detach()
    // runs in between.
    if (QORINetSystemServer* server = server_.load())
        server->onNetIfChange(static_cast<int32_t>(interfaceIndex), static_cast<int32_t>(event));
}

// host_ must be declared before acceptSockets_, lastAnnounceUs_, observer_ and monitor_ in the
// class: members are initialized in declaration order, and these read the defaults that
// withDefaults has filled in.
QORINetSystemServer::QORINetSystemServer(const QORINetSystemServerParameters& parameters,
                                         std::shared_ptr<IfSystemAnnouncer> announcer, QORINetSystemServerHost host)
    : uni::Thread("QORINet_System_Server", true),
      announcer_(std::move(announcer)),
      host_(withDefaults(std::move(host))),
      acceptSockets_([](uint32_t flags) { return std::make_shared<uni::TCPSocket>(flags, uni::kFamilyIpv4); },
                     host_.sleepMs),
      client_(0, uni::kFamilyIpv4),
      requestSocket_(uni::SocketFlag::Receiver | uni::SocketFlag::ReuseAddress, uni::kFamilyIpv4),
      listenerRest_(unilogger_qnsys(), "system settings"),
      lastAnnounceUs_(host_.wallClockUs()),
      observer_(host_.interfaces),
      monitor_(host_.netlinkOpener),
      notifications_(std::make_shared<NetNotificationWrapper>(this))
{
    // Ports stay the default ones until a configuration differs from the empty one.
    announcePort_ = current_.ports.getCtrlPort() + kAnnouncePortOffset;
    // The observer is in place before the monitor may start.
    monitor_.setObserver(notifications_);
    if (parameters.ipConfigMode == NetInterfaceObserver::kEveryAddress)
        monitor_.start();
    configure(parameters);
}

QORINetSystemServer::~QORINetSystemServer()
{
    // The monitor stops and the wrapper is detached first, so no interface event reaches a server
    // that is going away. The thread is stopped here in the body because the members are destroyed
    // before the uni::Thread base, and run() uses them to its last line.
    monitor_.stop();
    notifications_->detach();
    quit_ = true;
    uni::Thread::stop();
    eventSink_ = nullptr;
}

int32_t QORINetSystemServer::start()
{
    // A second call while the thread runs changes nothing and reports success.
    if (running_)
        return 0;
    status_ = 0;
    buffer_.resize(kBufferSize, 0);
    status_ = 1;
    uni::Thread::start();
    // run() posts started_ after it has opened the sockets and stored its verdict, so the status
    // read next is 0 or kUniSocketFailed, not the 1 set above.
    started_.wait();
    return status_;
}

void QORINetSystemServer::stop()
{
    quit_ = true;
    uni::Thread::stop();
}

void QORINetSystemServer::onStopRequest()
{
    quit_ = true;
}

void QORINetSystemServer::setVersionText(const std::string& text)
{
    // The server thread reads this text in announceIfDue, hence the lock.
    std::lock_guard lock(identityLock_);
    versionText_ = text;
}

void QORINetSystemServer::setDhcp(bool dhcp)
{
    std::lock_guard lock(identityLock_);
    dhcp_ = dhcp;
}

uni::IpAddressPairVec QORINetSystemServer::getAddresses() const
{
    return currentConfig().addresses;
}

QORINetPorts QORINetSystemServer::getPorts() const
{
    return currentConfig().ports;
}

QORINetSystemServer::IpConfig QORINetSystemServer::currentConfig() const
{
    // Returns a copy, so callers work on a consistent pair of addresses and ports without holding
    // the lock.
    std::lock_guard lock(configLock_);
    return current_;
}

std::map<std::string, int> QORINetSystemServer::acceptSocketStates() const
{
    return acceptSockets_.socketStates();
}

void QORINetSystemServer::onNetIfChange(int32_t interfaceIndex, int32_t event)
{
    // processEvent unpacks these two values in the same order, index first, and ignores a shorter
    // payload.
    const int32_t payload[2] = {interfaceIndex, event};
    ownEvents_.post(SYS_EVENT_NETIF_CHANGE, payload, sizeof payload);
}

void QORINetSystemServer::postEvent(int32_t eventId, const std::string& payload)
{
    // One load serves both the null test and the call; without a sink the event is dropped.
    if (IfSystemEventSink* sink = eventSink_.load())
        sink->post(eventId, payload);
}

void QORINetSystemServer::run()
{
    quit_ = false;
    status_ = 0;
    running_ = true;

    requestSocket_.setPeerAddress(host_.requestGroup, host_.requestPort);
    requestSocket_.setLocalAddress("0.0.0.0", host_.requestPort);
    requestSocket_.open();
    // Restarting the period here puts the first announcement one full period, 2 s, after the
    // start.
    lastAnnounceUs_ = host_.wallClockUs();
    rebuildSocketSet();
    // A server that cannot take its requests says so to start and ends, instead of running on
    // and serving nothing.
    const bool serving = noteUnboundSockets();
    // Stored before started_ is posted, because start() reads it as soon as it wakes.
    if (!serving)
        status_ = uni::kUniSocketFailed;
    // Once start returns, a datagram sent to the node is received.
    started_.post();

    while (serving && !quit_ && hasOpenAcceptSocket()) {
        uni::Socket* ready = nullptr;
        const timeval wait = kLoopWait;
        const int32_t waited = socketSet_.nextReady(&ready, &wait);
        // A timeout is the normal quiet turn. Any other result without a ready socket pauses 100
        // ms, so that a wait that keeps failing at once does not spin the thread.
        if (waited == 0 && ready != nullptr)
            handleReadySocket(ready);
        else if (waited != uni::kUniTimeout)
            host_.sleepMs(kErrorPauseMs);
        // These steps follow every wait, whether or not a socket was ready, so steady traffic does
        // not starve them.
        expireClientMessage();
        processEvent();
        listenerRest_.resume(socketSet_, host_.monotonicUs());
        announceIfDue();
    }

    // Says goodbye while the client is still connected. closeClient then also clears what
    // closeConnections leaves alone when there is no client.
    closeConnections();
    closeClient();
    // The set was filled with raw pointers to the accept sockets, so it is emptied before they are
    // released.
    socketSet_.clear();
    acceptSockets_.clear();
    requestSocket_.close();
    running_ = false;
}

std::string QORINetSystemServer::unboundSockets() const
{
    std::lock_guard lock(unboundLock_);
    return unbound_;
}

bool QORINetSystemServer::noteUnboundSockets()
{
    std::string unbound;
    const auto note = [&](const uni::Socket& socket, std::string_view role) {
        unbound += (unbound.empty() ? "" : "; ") + listenFailureText(socket, role);
    };
    // One open listener is enough: with three held and one unbound, the server still serves and
    // the text names the missing one. The request socket has no substitute, so losing it alone
    // makes the result false.
    const auto accepting = acceptSockets_.heldSockets();
    size_t open = 0;
    for (const auto& socket : accepting) {
        if (socket->getDescriptor() != -1)
            ++open;
        else
            note(*socket, "system settings");
    }
    const bool requests = requestSocket_.getDescriptor() != -1;
    if (!requests)
        note(requestSocket_, "requests");
    {
        std::lock_guard lock(unboundLock_);
        unbound_ = std::move(unbound);
    }
    return requests && (accepting.empty() || open > 0);
}

void QORINetSystemServer::handleReadySocket(uni::Socket* ready)
{
    // Sockets are told apart by address. A pointer that matches neither member nor a held listener
    // is ignored.
    if (ready == &requestSocket_) {
        handleDatagram();
    } else if (ready == &client_) {
        handleClientInput();
    } else if (const std::shared_ptr<uni::TCPSocket> listener = acceptSockets_.heldSocket(ready)) {
        acceptClient(listener);
    }
}

void QORINetSystemServer::handleDatagram()
{
    buffer_.resize(kBufferSize, 0);
    uint32_t command = 0;
    uint32_t length = 0;
    // A datagram lands in buffer_ with its header, so the payload starts behind it;
    // takeClientMessage passes buffer_ from its start instead. The last argument marks the origin
    // of the request.
    if (receiveDatagramMessage(requestSocket_, buffer_, command, length) > 0)
        dispatchCommand(command, length, buffer_.data() + sizeof(QORINetMessageHeader), false);
}

void QORINetSystemServer::handleClientInput()
{
    const size_t heldBefore = clientInput_.held();
    // Until a header is held, only the size of an empty message is asked for. Then the header's
    // length sets the amount: a payload of 100 asks for 100 + kMessageOverhead, capped at the
    // capacity so a huge claimed length cannot exceed the buffer.
    size_t wanted = kMessageOverhead;
    if (heldBefore >= sizeof(QORINetMessageHeader)) {
        QORINetMessageHeader header;
        std::memcpy(&header, clientInput_.data(), sizeof header);
        wanted = std::min<size_t>(size_t {header.length} + kMessageOverhead, clientInput_.capacity());
    }
    const uni::UniResult got = clientInput_.fill(client_, wanted);
    // Nothing arrived, but the connection stands, so the part already held is kept for a later
    // turn.
    if (got == uni::kUniTimeout || got == uni::kUniInterrupted)
        return;
    if (got <= 0) {
        endClient();
        return;
    }
    bool taken = false;
    // One read can bring several messages, so whole ones are taken until only a part, or nothing,
    // is left.
    while (!quit_ && clientInput_.held() >= sizeof(QORINetMessageHeader)) {
        QORINetMessageHeader header;
        std::memcpy(&header, clientInput_.data(), sizeof header);
        // Refused as soon as its header is in: the rest is never waited for.
        if (header.length > kMaxRequestPayload) {
            endClient();
            return;
        }
        if (!clientInput_.holdsMessage())
            break;
        if (!takeClientMessage())
            return;
        taken = true;
    }
    // The stamp marks when the held part began. It is renewed only if that part is new: input was
    // empty before, or a message was just taken. Bytes added to an older part leave it alone, so a
    // part begun at 0 s and fed at 4 s still expires at 5 s.
    if (clientInput_.held() == 0)
        clientPartialUs_ = 0;
    else if (taken || heldBefore == 0)
        clientPartialUs_ = host_.monotonicUs();
}

bool QORINetSystemServer::takeClientMessage()
{
    uint32_t command = 0;
    uint32_t length = 0;
    const ReceiveLimits limits {kMaxRequestPayload, kRequestDeadlineUs, host_.monotonicUs};
    // The message is held whole: this takes it without a read.
    const int32_t received = receiveStreamMessage(client_, clientInput_, buffer_, command, length, limits);
    if (received <= 0 || command == SYS_CMD_CLOSE_NOTICE) {
        endClient();
    } else {
        // Only a whole request renews the idle time that acceptClient checks; stray bytes do not.
        clientRequestUs_ = host_.monotonicUs();
        dispatchCommand(command, length, buffer_.data(), true);
    }
    // Brings buffer_ back to its working size, whatever size this message left it.
    buffer_.resize(kBufferSize, 0);
    // An answer the client did not take ends it too.
    return client_.getDescriptor() != -1;
}

void QORINetSystemServer::acceptClient(const std::shared_ptr<uni::TCPSocket>& listener)
{
    unilogger_qnsys().log(Severity::DEBUG, "client connect attempt");
    // A client that closes and connects again at once makes the listener ready in the same
    // round as its old connection's end: that end is taken first, so the client is not
    // turned away as a second one.
    settleClientInput();
    if (client_.getDescriptor() != -1) {
        // Counted from the accept or the last whole request: after 2 s of silence the newcomer is
        // refused, from 3 s on it takes the place.
        const uint64_t silentUs = host_.monotonicUs() - clientRequestUs_;
        if (silentUs < kClientIdleUs) {
            unilogger_qnsys().log(Severity::DEBUG, "client connect attempt - failed (socket is open)");
            // The refused connection is accepted and closed at once, because left waiting it would
            // keep the listener ready turn after turn.
            uni::TCPSocket refused(0, uni::kFamilyIpv4);
            if (acceptInto(refused, listener))
                refused.close();
            return;
        }
        unilogger_qnsys().log(Severity::INFO, "client connect attempt - replaces the client silent for {} ms",
                              silentUs / 1000);
        // The notice needs the open connection, so it goes out before endClient closes it and
        // posts the old client's end.
        sendCloseNotice();
        endClient();
    }
    // dropClientOfLostAddress later compares this local address with the served ones.
    client_.setLocalAddress(listener->getLocalAddress(), listener->getLocalPort());
    client_.setReceiveTimeout(kClientReceiveTimeoutMs);
    client_.setSendTimeout(kClientSendTimeoutMs);
    if (acceptInto(client_, listener) && listenerRest_.watchAccepted(socketSet_, client_))
        clientRequestUs_ = host_.monotonicUs();
}

bool QORINetSystemServer::acceptInto(uni::TCPSocket& socket, const std::shared_ptr<uni::TCPSocket>& listener)
{
    if (const int error = host_.accept(socket, *listener); error != 0) {
        // Needs the listener and the set because the listener may be taken out of the wait for a
        // while; run() calls resume() on every turn to end the rest.
        listenerRest_.restAfter(error, socketSet_, listener, host_.monotonicUs());
        return false;
    }
    listenerRest_.accepted();
    return true;
}

void QORINetSystemServer::settleClientInput()
{
    bool handled = false;
    for (int round = 0; round < kSettleRounds && client_.getDescriptor() != -1; ++round) {
        uni::SocketSet probe;
        probe.add(&client_);
        // A zero timeout only polls, so a silent client costs the loop no time here.
        const timeval now {0, 0};
        if (probe.wait(&now) != uni::kUniOk)
            break;
        handleClientInput();
        handled = true;
    }
    // The loop's pending result for the client is stale now; the next round selects afresh.
    if (handled)
        socketSet_.moveToBack(&client_);
}

void QORINetSystemServer::endClient()
{
    closeClient();
    postEvent(SYS_EVENT_CLIENT_CLOSED);
}

void QORINetSystemServer::closeClient()
{
    // Leaves the set while its descriptor is still valid. Clearing the input keeps a partial
    // message from being joined to the next client's first bytes. No event is posted here;
    // endClient does that.
    socketSet_.remove(&client_);
    client_.close();
    clientInput_.clear();
    clientPartialUs_ = 0;
}

void QORINetSystemServer::expireClientMessage()
{
    // The held() test comes first because the stamp is 0 while nothing is held, and the difference
    // would then look like a long overdue message.
    if (clientInput_.held() > 0 && host_.monotonicUs() - clientPartialUs_ >= kRequestDeadlineUs)
        endClient();
}

void QORINetSystemServer::processEvent()
{
    // Takes at most one event per turn and does not wait for one. The payload is copied out before
    // complete() gives the event back.
    int32_t eventId = 0;
    uint32_t length = 0;
    if (ownEvents_.wait(eventId, length, 0) < 0)
        return;
    std::vector<uint8_t> payload(length);
    if (length > 0)
        ownEvents_.readData(payload.data(), length);
    ownEvents_.complete(0);

    if (eventId == SYS_EVENT_RECONFIGURE) {
        // The event carries no settings; the newest pending_ is read instead, so several queued
        // requests end in the latest one. It is copied because configLock_ is not recursive, and
        // calling getAddresses while holding it would deadlock.
        IpConfig pending;
        {
            std::lock_guard lock(configLock_);
            pending = pending_;
        }
        doConfigureServer(pending);
    } else if (eventId == SYS_EVENT_NETIF_CHANGE && payload.size() >= 2 * sizeof(int32_t)) {
        int32_t change[2];
        std::memcpy(change, payload.data(), sizeof change);
        onInterfaceChange(change[0], change[1]);
    }
}

void QORINetSystemServer::announceIfDue()
{
    const uint64_t now = host_.wallClockUs();
    // Unsigned on purpose: a clock set backwards announces at once instead of falling silent.
    if (now - lastAnnounceUs_ < kAnnouncePeriodUs)
        return;
    if (announcer_) {
        QORINetAnnounceInfo info {};
        const IpConfig config = currentConfig();
        info.addresses = config.addresses;
        info.ports = config.ports;
        info.destinationPort = announcePort_;
        {
            std::lock_guard lock(identityLock_);
            info.versionText = versionText_;
            info.dhcp = dhcp_;
        }
        announcer_->announceNode(info);
    }
    // Stored even without an announcer, and with the time taken on entry, so the time spent
    // announcing does not stretch the period.
    lastAnnounceUs_ = now;
}

bool QORINetSystemServer::hasOpenAcceptSocket() const
{
    // run() tests this before each turn, so the loop ends once no listener is open.
    const auto sockets = acceptSockets_.heldSockets();
    return std::any_of(sockets.begin(), sockets.end(), [](const auto& socket) { return socket->getDescriptor() != -1; });
}


void QORINetSystemServer::rebuildSocketSet()
{
    // Built from nothing, so no pointer to a released accept socket stays behind.
    socketSet_.clear();
    for (const auto& socket : acceptSockets_.heldSockets()) {
        if (socket->getDescriptor() != -1)
            socketSet_.add(socket.get());
    }
    if (requestSocket_.getDescriptor() != -1)
        socketSet_.add(&requestSocket_);
    if (client_.getDescriptor() != -1)
        socketSet_.add(&client_);
}

void QORINetSystemServer::dropClientOfLostAddress()
{
    if (client_.getDescriptor() == -1)
        return;
    const uni::IpAddressPairVec served = getAddresses();
    const std::string local = client_.getLocalAddress();
    const bool kept = std::any_of(served.begin(), served.end(),
                                  [&](const uni::IpAddressPair& pair) { return pair.getAddress() == local; });
    if (!kept)
        closeConnections();
}

int32_t QORINetSystemServer::sendReply(uint16_t command, uint32_t payloadLength)
{
    if (client_.getDescriptor() == -1)
        return uni::kUniNotReady;
    std::vector<uint8_t> message;
    // The caller must have put the payload into buffer_ beforehand; the framed message is built
    // separately.
    frameMessage(message, buffer_.data(), command, payloadLength);
    const int32_t sent = client_.send(message.data(), message.size());
    // Part of an answer leaves the stream unreadable for the client.
    if (sent != static_cast<int32_t>(message.size()))
        endClient();
    return sent;
}

void QORINetSystemServer::sendCloseNotice()
{
    // With no payload, the overhead is the whole message.
    uint8_t notice[kMessageOverhead] = {};
    sendMessage(client_, notice, SYS_CMD_CLOSE_NOTICE, 0);
}

void QORINetSystemServer::closeConnections()
{
    unilogger_qnsys().log(Severity::INFO, "closeConnections");
    if (client_.getDescriptor() == -1)
        return;
    // Taken out of the main set, as the private set below does the waiting. This runs on the
    // server thread and holds the loop while it drains.
    socketSet_.remove(&client_);
    sendCloseNotice();

    // Wait for the client to close its side, reading what it still sends, but not for ever:
    // a client that keeps talking is cut off after the deadline.
    uni::SocketSet draining;
    draining.add(&client_);
    const uint64_t deadline = host_.monotonicUs() + kDrainDeadlineUs;
    // Two limits apply: 50 silent waits, counted in total and not in a row, and the 1 s deadline
    // for a client that keeps sending.
    int timeouts = kDrainTimeouts;
    while (draining.contains(&client_) && timeouts > 0 && host_.monotonicUs() < deadline) {
        uni::Socket* ready = nullptr;
        const timeval wait = kDrainWait;
        const int32_t waited = draining.nextReady(&ready, &wait);
        if (waited == 0 && ready != nullptr) {
            uint8_t byte = 0;
            // The bytes are thrown away; a result of 0 or less means the client has closed or
            // failed, and emptying the set ends the loop.
            if (client_.receive(&byte, 1, true) <= 0)
                draining.remove(&client_);
        } else if (waited == uni::kUniTimeout) {
            --timeouts;
        } else {
            host_.sleepMs(kErrorPauseMs);
        }
    }
    closeClient();
}

} // namespace qorinet_api
