#pragma once

// The tests of reply bounds: a discovery or log-discovery requester on a loopback address of its
// own (any of 127.0.0.0/8), asking for the reply on its own port, and a server that counts the
// requests it reads.

#include "qorinet_api/common/src/qorinet_base.h"
#include "qorinet_api/common/src/qorinet_scan_request.h"
#include "uni/net/test/loopback.h"
#include "uni/net/udp_socket.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace qn_testing {

class ScanRequester {
public:
    ScanRequester(const std::string& address, uint16_t servicePort, uint16_t command) : command_(command)
    {
        socket.setLocalAddress(address, 0);
        socket.setPeerAddress("127.0.0.1", servicePort);
        socket.setReceiveTimeout(3000);
        opened = socket.open() == 0;
        // The netmask is what log discovery asks for; discovery reads past it.
        document = "<Cmd><NetBase><net-addr>" + address + "</net-addr><net-mask>255.0.0.0</net-mask><port>"
                 + std::to_string(loopback::boundPort(socket.getDescriptor())) + "</port></NetBase></Cmd>";
    }

    void ask(int times) { askWith(document, times); }

    void askWith(const std::string& text, int times)
    {
        std::vector<uint8_t> buffer;
        const uint32_t length = qorinet_api::placeScanText(buffer, text);
        for (int i = 0; i < times; ++i)
            ASSERT_GT(framing.sendMessage(socket, buffer.data(), command_, length), 0);
    }

    // The command of the next reply; 0 when none came within the receive time-out.
    uint32_t awaitReply()
    {
        std::vector<uint8_t> buffer(65536);
        uint32_t command = 0;
        uint32_t length = 0;
        return framing.receiveDatagramMessage(socket, buffer, command, length) > 0 ? command : 0;
    }

    // Replies that have arrived, read without waiting.
    int takeArrived()
    {
        std::vector<uint8_t> buffer(65536);
        int arrived = 0;
        while (::recv(socket.getDescriptor(), buffer.data(), buffer.size(), MSG_DONTWAIT) > 0)
            ++arrived;
        return arrived;
    }

    uni::UDPSocket socket {uni::SocketFlag::Connected, uni::kFamilyIpv4};
    qorinet_api::QORINetBase framing;
    std::string document;
    bool opened = false;

private:
    uint16_t command_;
};

// Server: the discovery or the log server.
template <class Server>
class ReadCountingServer : public Server {
public:
    using Server::Server;
    ~ReadCountingServer() override { this->stopServer(); }

    std::atomic<int> read {0};

protected:
    void handleScanMessage(uint32_t command, uint32_t length, const uint8_t* payload,
                           const std::string& sourceAddress) override
    {
        ++read;
        Server::handleScanMessage(command, length, payload, sourceAddress);
    }
};

} // namespace qn_testing
