#include "qorinet_srv/src/node_server_ctrl.h"

#include "qorinet_api/common/src/fault_report.h"

#include "uni/api_support/monotonic_clock.h"
#include "uni/channel_logger.h"
#include "uni/process_time.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <utility>

namespace qorinet_srv {

namespace {

UNI_CHANNEL_LOGGER(QNSRVCTRL)

using uni::log::UniLogSeverityLevel;

constexpr size_t kInitialBufferSize = 8192;
constexpr int kBindAttempts = 10;
constexpr uint32_t kBindRetryPauseMs = 500;
constexpr uint16_t kCmdNodeInfoReply = NodeServerCtrl::kCmdGetNodeInfo | qorinet_api::kReplyBit;
// Text length field in front of the node-info text.
constexpr size_t kTextLengthSize = sizeof(uint32_t);

} // namespace

NodeServerCtrl::NodeServerCtrl(IfNodeServerData& nodeServer)
    : NodeServerCtrl(nodeServer, Options {})
{
}

NodeServerCtrl::NodeServerCtrl(IfNodeServerData& nodeServer, Options options)
    : nodeServer_(nodeServer),
      options_(std::move(options)),
      listener_(std::make_shared<uni::TCPSocket>(uni::SocketFlag::Listener, uni::kFamilyIpv4)),
      connection_(std::make_shared<uni::TCPSocket>(0x130, uni::kFamilyIpv4)),
      listenerRest_(unilogger_QNSRVCTRL(), "local control"),
      buffer_(kInitialBufferSize, 0)
{
    if (!options_.sleep)
        options_.sleep = [](uint32_t milliseconds) { uni::sleepMs(milliseconds); };
    if (!options_.accept)
        options_.accept = qorinet_api::ListenerRest::accept;
    connection_->setReceiveTimeout(options_.readTimeoutMs);
    connection_->setSendTimeout(options_.sendTimeoutMs);
}

NodeServerCtrl::~NodeServerCtrl()
{
    socketSet_.clear();
    connection_->close();
    listener_->close();
}

int NodeServerCtrl::configure()
{
    for (int attempt = 1; attempt <= kBindAttempts; ++attempt) {
        int opened = uni::kUniOk;  // a listener that is open already stays configured
        if (listener_->getDescriptor() == -1) {
            listener_->setLocalAddress("127.0.0.1", options_.port);
            opened = listener_->open();
        }
        if (opened == uni::kUniOk) {
            if (socketSet_.contains(listener_.get()) || listenerRest_.watchListener(socketSet_, *listener_))
                return 0;
            listener_->close();
            return -1;
        }
        options_.sleep(kBindRetryPauseMs);
    }
    unilogger_QNSRVCTRL().write(UniLogSeverityLevel::ERROR, "acceptBind failed");
    qorinet_api::reportListenFailure(unilogger_QNSRVCTRL(), *listener_, "local control");
    return -1;
}

uint16_t NodeServerCtrl::listeningPort() const
{
    sockaddr_in address {};
    socklen_t length = sizeof address;
    if (listener_->getDescriptor() == -1
        || ::getsockname(listener_->getDescriptor(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

int NodeServerCtrl::serve(timeval timeout)
{
    listenerRest_.resume(socketSet_, uni::monotonicMicroseconds());
    uni::Socket* ready = nullptr;
    const uni::UniResult waited = socketSet_.nextReady(&ready, &timeout);
    if (waited == uni::kUniTimeout)
        return 0;
    if (waited != uni::kUniOk)
        return waited;
    if (ready->getDescriptor() == listener_->getDescriptor())
        return acceptClient();
    if (ready->getDescriptor() == connection_->getDescriptor())
        return readRequest();
    return 0;
}

int NodeServerCtrl::acceptClient()
{
    uni::UniResult accepted = uni::kUniSystemError;
    if (connection_->getDescriptor() == -1) {
        const int error = options_.accept(*connection_, *listener_);
        // A shortage is told once and rests the listener: no failure at every pass.
        if (listenerRest_.restAfter(error, socketSet_, listener_, uni::monotonicMicroseconds()))
            return 0;
        accepted = error == 0 ? uni::kUniOk : uni::kUniSocketFailed;
    }
    if (accepted != uni::kUniOk) {
        unilogger_QNSRVCTRL().write(UniLogSeverityLevel::ERROR, "acceptConnection failed");
        return accepted;
    }
    listenerRest_.accepted();
    // A second client waits in the listen queue until this one has gone: with the listener
    // left in the set, every pass would find it ready and refuse it, and the loop would spin.
    socketSet_.remove(listener_.get());
    if (!listenerRest_.watchAccepted(socketSet_, *connection_))
        socketSet_.add(listener_.get());
    return 0;
}

int NodeServerCtrl::readRequest()
{
    uint32_t command = 0;
    uint32_t length = 0;
    const int32_t received = receiveStreamMessage(*connection_, buffer_, command, length, options_.limits);
    if (received <= 0) {
        resetConnection();
        return received;
    }
    if (command == kCmdGetNodeInfo) {
        if (sendNodeInfo() != uni::kUniOk) {
            resetConnection();
            return uni::kUniSystemError;
        }
    } else {
        unilogger_QNSRVCTRL().log(UniLogSeverityLevel::ERROR, "unsupported cmd {}", command);
    }
    return received;
}

int NodeServerCtrl::sendNodeInfo()
{
    const std::string text = nodeServer_.getNodeInfo();
    const size_t payload = kTextLengthSize + text.size();
    if (payload > qorinet_api::ReceiveLimits::commandConnection().maxPayload)
        return uni::kUniInvalidArgument;
    const size_t needed = payload + qorinet_api::kMessageOverhead;
    if (buffer_.size() < needed)
        buffer_.resize(needed, 0);
    const auto textLength = static_cast<uint32_t>(text.size());
    uint8_t* const body = buffer_.data() + sizeof(qorinet_api::QORINetMessageHeader);
    std::memcpy(body, &textLength, kTextLengthSize);
    std::memcpy(body + kTextLengthSize, text.data(), text.size());
    const int32_t sent = sendMessage(*connection_, buffer_.data(), kCmdNodeInfoReply, static_cast<uint32_t>(payload));
    // A reply cut short would leave the peer reading the rest as a new message.
    return sent == static_cast<int32_t>(needed) ? uni::kUniOk : uni::kUniSystemError;
}

void NodeServerCtrl::resetConnection()
{
    socketSet_.clear();
    connection_->close();
    socketSet_.add(listener_.get());
}

} // namespace qorinet_srv
