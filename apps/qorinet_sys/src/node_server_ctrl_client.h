#pragma once

// qorinet-sys's client of the server daemon's local control port: fetches the node-info text
// that the announce carries. The main loop connects and closes it while the server thread asks
// for the text; one mutex keeps their socket operations apart, and the main loop only tries it,
// so a slow reply never stalls the loop.

#include "qorinet_api/common/src/local_control_port.h"
#include "qorinet_api/common/src/qorinet_base.h"
#include "qorinet_api/system/src/qorinet_sys_ident_builder.h"
#include "uni/net/tcp_socket.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qorinet_sys {

struct CtrlClientSettings {
    std::string address = "127.0.0.1";
    int32_t port = qorinet_api::LocalControlPort::kDefault;
    // The whole reply must arrive within this time and be at most this long.
    uint32_t replyTimeoutMs = 2000;
    uint32_t maxReplyPayload = 1024 * 1024;
};

class NodeServerCtrlClient : public qorinet_api::QORINetSysIdentBuilder, public qorinet_api::QORINetBase {
public:
    static constexpr uint16_t kRequestNodeInfo = 0x20;

    explicit NodeServerCtrlClient(CtrlClientSettings settings = {});
    ~NodeServerCtrlClient() override;

    // 0 connected, -2 already connected (or an exchange is using the socket), -16 refused.
    int connect();
    // Closes the socket unless an exchange is using it (that one closes it when it fails).
    void close();
    // The server daemon's port for the connects from now on.
    void setPort(int32_t port);
    // "127.0.0.1:9257": where the connects go. The main thread's, as connect and setPort.
    std::string endpoint() const;
    std::string identityText() override;
    // Sends the sealed request in buffer and reads messages until the reply to command comes;
    // its payload lands at the start of buffer. The reply's size, or a negative result; every
    // failure, of the send too, closes the socket.
    int exchange(std::vector<uint8_t>& buffer, uint16_t command, uint32_t& payloadLength);

private:
    int exchangeLocked(std::vector<uint8_t>& buffer, uint16_t command, uint32_t& payloadLength);

    CtrlClientSettings settings_;
    std::mutex mutex_;  // over every use of the socket
    std::shared_ptr<uni::TCPSocket> socket_;
};

} // namespace qorinet_sys
