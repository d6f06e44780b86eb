// The client session of the command server: approval of pending connections by their
// client-information message, the opened and closed hooks, and the liveness supervision.

#include "qorinet_api/server/src/hxcor_entry_points.h"
#include "qorinet_api/server/src/qorinet_server.h"

#include <cstring>
#include <string>

namespace qorinet_api {

namespace {

using SessionSeverity = uni::log::UniLogSeverityLevel;

template <class... Args>
void logSession(SessionSeverity::T level, fmt::format_string<Args...> format, Args&&... args)
{
    unilogger_qns().log(level, format, std::forward<Args>(args)...);
}

} // namespace

void QORINetServer::handlePendingMessage(uni::TCPSocket& socket, uint32_t command, uint32_t length,
                                         const uint8_t* payload)
{
    if (command == CMD_CLIENT_INFO) {
        handleClientInfo(socket, length, payload);
        return;
    }
    const uint32_t status = kReplyNotApproved;
    sendFramed(socket, reinterpret_cast<const uint8_t*>(&status), static_cast<uint16_t>(command | kReplyBit),
               sizeof status);
}

void QORINetServer::replyClientInfo(uni::TCPSocket& socket, uint32_t status, uint64_t session)
{
    uint8_t reply[kClientInfoReplySize] {};
    std::memcpy(reply, &status, sizeof status);
    std::memcpy(reply + 4, &session, sizeof session);
    sendFramed(socket, reply, CMD_CLIENT_INFO | kReplyBit, sizeof reply);
}

void QORINetServer::rejectClient(uni::TCPSocket& socket, uint32_t status)
{
    replyClientInfo(socket, status, 0);
    rejectPending(socket);
}

uint64_t QORINetServer::newSession()
{
    uint64_t session = 0;
    if (!parts_.sessionSource(&session, sizeof session))
        session = (static_cast<uint64_t>(uni::random32()) << 32) | uni::random32();
    return session == 0 ? 1 : session;
}

void QORINetServer::handleClientInfo(uni::TCPSocket& socket, uint32_t length, const uint8_t* payload)
{
    const std::string peer = socket.getPeerAddress();
    ClientInfoRequest request;
    if (!parseClientInfoRequest(payload, length, request)) {
        logSession(SessionSeverity::INFO, "##SRV## CMD_CLIENT_INFO: reject connection from {} --> format error!", peer);
        rejectClient(socket, kReplyFormatError);
        return;
    }
    // A client speaks for its own connection only.
    if (request.hasNetAddr && !request.netAddr.empty() && request.netAddr != peer) {
        logSession(SessionSeverity::INFO, "##SRV## CMD_CLIENT_INFO: reject connection from {} --> format error!", peer);
        rejectClient(socket, kReplyFormatError);
        return;
    }
    if (request.hasSwVersion) {
        if (!request.legacyClient)
            logSession(SessionSeverity::DEBUG, "Discovered data client v2");
        logSession(SessionSeverity::INFO, "BASE CMD VER: {}", request.baseProtocol);
        logSession(SessionSeverity::INFO, "DATA CMD VER: {}", request.dataProtocol);
        logSession(SessionSeverity::INFO, "CTRL CMD VER: {}", request.controlProtocol);
    }

    if (isClientConnected()) {
        const QORINetClientRecord current = clientRecord();
        if (request.session == 0 || request.session != current.session) {
            logSession(SessionSeverity::INFO, "##SRV## CMD_CLIENT_INFO: reject connection from {}", peer);
            rejectClient(socket, kReplySessionRefused);
            return;
        }
        logSession(SessionSeverity::INFO,
                   "##SRV## CMD_CLIENT_INFO: reconnect from {} --> close active client-connection", peer);
        closeClient();
        dataServerFor(current.dataProtocol).connectionDown();
    }

    const uint64_t session = newSession();
    logSession(SessionSeverity::INFO, "##SRV## CMD_CLIENT_INFO: approve connection from {}", peer);
    // Everything the approval changes is in place before the client learns of it: a node-info
    // request it sends at once lists it, and the data server knows it (after the end of any
    // earlier session) when its data connection comes in.
    {
        std::lock_guard<std::mutex> hold(stateLock_);
        client_.protocol = request.cmdVersion;
        client_.swVersion = request.swVersion;
        client_.address = peer;
        client_.netmask = request.netMask;
        client_.ctrlPort = request.ctrlPort;
        client_.dataPort = request.dataPort;
        client_.baseProtocol = request.baseProtocol;
        client_.controlProtocol = request.controlProtocol;
        client_.dataProtocol = request.dataProtocol;
        client_.session = session;
        clientConnected_ = true;
    }
    stopAllAcquisition();
    selectedDataServer().connectionUp(static_cast<int32_t>(request.cmdVersion), peer, request.dataPort);

    replyClientInfo(socket, 0, session);
    ownEvents_.postLatest(kActivityEvent, kActivityEvent, nullptr, 0);
    promoteToClient(socket);
    parts_.heartbeat->attach(&clientReplies());

    logSession(SessionSeverity::INFO, "before signal(EVENT_GOV_CONNECTED");
    bool attached = false;
    {
        std::lock_guard<std::mutex> hold(queueLock_);
        attached = attachedQueue_ != nullptr;
    }
    if (attached) {
        logSession(SessionSeverity::INFO, "signaling (EVENT_GOV_CONNECTED");
        postNodeId(EVENT_GOV_CONNECTED);
    }
    logSession(SessionSeverity::INFO, "after signal(EVENT_GOV_CONNECTED");
}

void QORINetServer::endTextSession()
{
    textSessionEndUs_ = parts_.clock();
}

void QORINetServer::releaseIdleTextRoom()
{
    if (!textRoom_.empty() && !isClientConnected() && parts_.clock() - textSessionEndUs_ >= kTextRoomKeptUs)
        textRoom_.release();
}

void QORINetServer::stopAllAcquisition()
{
    uint32_t count = 0;
    {
        std::lock_guard<std::mutex> hold(stateLock_);
        count = boardCount_;
    }
    IfQorinetDataServer& data = selectedDataServer();
    std::string results;
    for (uint32_t board = 0; board < count; ++board) {
        if (boardIsOpen(board)) {
            const int result = hxcorEntryPoints.KaLoSetParam_i32 != nullptr
                                   ? hxcorEntryPoints.KaLoSetParam_i32(static_cast<int>(board), CMD_STOP_ACQUISITION, 0)
                                   : ERR_FUNCTION_NOT_IMPLEMENTED;
            results += std::to_string(result) + " ";
        } else {
            results += "closed ";
        }
        data.stopAcquisition(board);
    }
    postLatest(EVENT_GOV_ACQU_STOPPED, nullptr, 0);
    logSession(SessionSeverity::INFO, "##SRV## CMD_CLIENT_INFO: acquisition stopped [ {}]", results);
}

void QORINetServer::connectionOpened(uni::TCPSocket& socket)
{
    const std::string peer = socket.getPeerAddress();
    const std::string local = socket.getLocalAddress();
    logSession(SessionSeverity::INFO, "##SRV## connection opened from {}", peer);
    {
        std::lock_guard<std::mutex> hold(stateLock_);
        localAddress_ = local;
    }
    logSession(SessionSeverity::INFO, "connectionOpened local = {}   remote = {}", local, peer);
}

void QORINetServer::clientConnectionClosing()
{
    parts_.heartbeat->detach();
}

void QORINetServer::connectionClosed(int byNotice)
{
    logSession(SessionSeverity::INFO, "connectionClosed");
    uint32_t boards = 0;
    bool initialised = false;
    QORINetClientRecord closed;
    {
        std::lock_guard<std::mutex> hold(stateLock_);
        boards = static_cast<uint32_t>(boards_.size());
        initialised = driverInitialised_;
        closed = client_;
    }
    if (byNotice != 0 && initialised && hxcorEntryPoints.KaLoSetParam_i32 != nullptr) {
        for (uint32_t board = 0; board < boards; ++board)
            if (boardIsOpen(board))
                hxcorEntryPoints.KaLoSetParam_i32(static_cast<int>(board), CMD_STOP_ACQUISITION, 0);
    }
    // However the session ended: the next client finds the buses as a fresh board has them.
    releaseSessionBuses(dataServerFor(closed.dataProtocol));
    parts_.heartbeat->detach();
    dataServerFor(closed.dataProtocol).connectionDown();
    endTextSession();
    logSession(SessionSeverity::INFO, "##SRV## connection closed from {}", closed.address);
    {
        std::lock_guard<std::mutex> hold(stateLock_);
        client_ = QORINetClientRecord {};
        clientConnected_ = false;
        recording_ = false;
    }
    postEvent(EVENT_GOV_DISCONNECTED, nullptr, 0);
}

void QORINetServer::onServerIdle()
{
    int32_t id = 0;
    uint32_t length = 0;
    if (ownEvents_.wait(id, length, 0) >= 0) {
        if (id == kActivityEvent)
            lastActivityUs_ = parts_.clock();
        ownEvents_.complete(0);
    }
    releaseIdleTextRoom();
    if (!isClientConnected())
        return;
    const uint64_t now = parts_.clock();
    if (now <= lastActivityUs_ || now - lastActivityUs_ <= kLivenessTimeoutUs)
        return;
    IfQorinetDataServer& data = selectedDataServer();
    if (data.isStreaming() && !data.isSendQueueBlocking())
        return;
    const std::string address = clientRecord().address;
    // A quiet client is asked whether it is still there: routine, unless it is not.
    logSession(SessionSeverity::INFO, "##SRV## pinging {}", address);
    if (parts_.isHostReachable(address) != 0) {
        logSession(SessionSeverity::INFO, "##SRV## scan timer reset");
        lastActivityUs_ = parts_.clock();
        return;
    }
    logSession(SessionSeverity::ERROR, "##SRV## drop dead control connection");
    closeClient();
    connectionClosed(0);
}

} // namespace qorinet_api
