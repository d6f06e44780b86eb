#include "node_server_ctrl_client.h"

#include "uni/api_support/monotonic_clock.h"
#include "uni/net/socket_connect.h"

#include <cstring>

namespace qorinet_sys {

namespace {

// Each read returns within this time, so the reply deadline is checked while a server stays
// silent.
constexpr uint32_t kReadSliceMs = 100;

} // namespace

NodeServerCtrlClient::NodeServerCtrlClient(CtrlClientSettings settings)
    : settings_(std::move(settings))
    , socket_(std::make_shared<uni::TCPSocket>(uni::SocketFlag::Connected, uni::kFamilyIpv4))
{
    socket_->setReceiveTimeout(kReadSliceMs);
    socket_->setSendTimeout(settings_.replyTimeoutMs);
}

NodeServerCtrlClient::~NodeServerCtrlClient()
{
    const std::lock_guard lock(mutex_);
    socket_->close();
}

int NodeServerCtrlClient::connect()
{
    const std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock() || socket_->getDescriptor() != -1)
        return uni::kUniNotReady;
    return uni::net::connectSocket(settings_.address, settings_.port, socket_);
}

void NodeServerCtrlClient::close()
{
    const std::unique_lock lock(mutex_, std::try_to_lock);
    if (lock.owns_lock())
        socket_->close();
}

void NodeServerCtrlClient::setPort(int32_t port)
{
    const std::lock_guard lock(mutex_);
    settings_.port = port;
}

std::string NodeServerCtrlClient::endpoint() const { return settings_.address + ":" + std::to_string(settings_.port); }

std::string NodeServerCtrlClient::identityText()
{
    std::vector<uint8_t> buffer(qorinet_api::kMessageOverhead, 0);
    if (sealMessage(buffer.data(), kRequestNodeInfo, 0) != 0)
        return {};
    uint32_t payloadLength = 0;
    if (exchange(buffer, kRequestNodeInfo, payloadLength) <= 0)
        return {};
    uint32_t textLength = 0;
    if (payloadLength < sizeof textLength)
        return {};
    std::memcpy(&textLength, buffer.data(), sizeof textLength);
    // A length beyond what came would read past the reply.
    if (textLength > payloadLength - sizeof textLength)
        return {};
    return std::string(reinterpret_cast<const char*>(buffer.data()) + sizeof textLength, textLength);
}

int NodeServerCtrlClient::exchange(std::vector<uint8_t>& buffer, uint16_t command, uint32_t& payloadLength)
{
    const std::lock_guard lock(mutex_);
    return exchangeLocked(buffer, command, payloadLength);
}

int NodeServerCtrlClient::exchangeLocked(std::vector<uint8_t>& buffer, uint16_t command, uint32_t& payloadLength)
{
    if (buffer.empty())
        return uni::kUniNullArgument;
    const int sent = socket_->send(buffer.data(), buffer.size());
    if (sent <= 0) {
        // A connection the server daemon reset refuses every send: closed, the main loop's next
        // connect makes a new one instead of finding this one open for ever.
        socket_->close();
        return sent;
    }

    const uint64_t end = uni::monotonicMicroseconds() + uint64_t {settings_.replyTimeoutMs} * 1000;
    const uint16_t replyCommand = command | qorinet_api::kReplyBit;
    for (;;) {
        const uint64_t now = uni::monotonicMicroseconds();
        int result = qorinet_api::kQnTimeout;
        uint32_t received = 0;
        uint32_t length = 0;
        if (now < end)
            result = receiveStreamMessage(*socket_, buffer, received, length,
                                          {settings_.maxReplyPayload, end - now, nullptr});
        if (result <= 0) {
            socket_->close();
            return result;
        }
        payloadLength = length;
        if (received == replyCommand)
            return result;
    }
}

} // namespace qorinet_sys
