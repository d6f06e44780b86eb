#pragma once

// The data server of the first data protocol: connects out to the approved client's data
// port, greets it with SERVER_INFO and streams sample blocks, CAN frames and UART items of
// every board, all polled by its own thread, through its send queue.
//
// Lock order: board-table lock, then the queue's own locks.

#include "qorinet_api/common/src/qorinet_base.h"
#include "qorinet_api/common/src/qorinet_ports.h"
#include "qorinet_api/server/src/board_streams.h"
#include "qorinet_api/server/src/data_send_queue.h"
#include "qorinet_api/server/src/if_qorinet_node_servers.h"
#include "qorinet_api/server/src/qorinet_data_server_client_unit.h"
#include "qorinet_api/server/src/qorinet_data_server_common.h"
#include "uni/net/socket_set.h"
#include "uni/net/tcp_socket.h"
#include "uni/netif/ip_address_pair.h"

#include <atomic>
#include <string>
#include <vector>

namespace qorinet_api {

class QORINetDataServer : public QorinetDataServerCommon, public IfQorinetDataServerSetup {
public:
    // maxSendQueue: the most bytes the send queue may hold (0 = no maximum).
    explicit QORINetDataServer(uint32_t maxSendQueue);
    ~QORINetDataServer() override;

    // IfQorinetDataServerSetup
    void configure(const uni::IpAddressPairVec& addresses, const QORINetPorts& ports) override;
    // It connects out to the client: no port of its own.
    bool listenFailed() const override { return false; }
    int32_t start() override { return QorinetDataServerCommon::start(); }
    bool setPriority(int32_t priority) override { return uni::Thread::setPriority(priority); }

    // IfQorinetDataServer
    int32_t appendClockInfo(uni::ByteStorage& buffer, uint32_t offset) override;
    bool isSendQueueBlocking() override { return m_snd_queue.isBlocking(); }
    // Version 1 has no sampler threads.
    int32_t stopSamplers() override { return 0; }
    bool isDataConnected() const { return dataConnected_; }

    // The rate of a "SampleRate" text: its leading number as a float, rounded half up; 0
    // when the text does not begin with a usable number.
    static int32_t sampleRateFromText(const std::string& text);

protected:
    void run() override;

private:
    // Loop, events and connection (QORINetDataServer.cpp).
    void checkClient(int32_t timeoutUs);
    // The connection ends at a failed read, told once per acquisition start.
    void closeAfterReceiveError(int32_t result);
    void noteClientUnit(const QORINetDataHeader& header);
    // A client that stopped in the middle of a unit is dropped once it is overdue.
    void dropStalledClient(uint64_t nowUs);
    void eventConnectionUp(const uint8_t* payload, uint32_t length) override;
    void eventConnectionDown() override;
    void eventConfigure(const uint8_t* payload, uint32_t length) override;
    void logChannelChange(const char* what, uint32_t board, int32_t channel) override;
    const uni::log::ChannelLogger& channelLogger() const override;
    // Begins the connect, which the loop sees through (finishConnect): a client whose port
    // does not answer holds neither the events nor the boards.
    int32_t openDataConnection();
    // The pass's wait while the connect is under way: until it is made or fails, or an event.
    void awaitConnect(uint64_t nowUs, bool streaming);
    void finishConnect(uint64_t nowUs);
    int32_t completeDataConnection(int32_t connected);
    void closeDataSocket();
    void doConfigureServer(const IpConfig& config);

    // Streams (QORINetDataServer_streams.cpp).
    void eventDaqConfig(uint32_t board, uint32_t blockSamples) override;
    void eventStartAcquisition(uint32_t board) override;
    void eventStopAcquisition(uint32_t board) override;
    void pollBoard(uint32_t board);
    void pushStreamPacket(uint32_t board, uint8_t flags, uint32_t value, const void* payload,
                          uint32_t length) override;
    void pushInfoPacket(const std::vector<uint8_t>& packet) override;
    void onFillLimitReached();
    bool isClientReady() const override;

    IpConfig config_;

    // The data connection; its peer is the client of the last connection-up.
    uni::TCPSocket dataSocket_;
    std::atomic<bool> dataConnected_{false};
    uni::SocketSet socketSet_;
    bool receiveErrorReported_ = false;
    ClientUnitGatherer unitGatherer_;
    // A connect under way since its start, to the address chosen for it.
    bool connecting_ = false;
    uint64_t connectStartUs_ = 0;
    std::string connectAddress_;

    DataSendQueue m_snd_queue;
    DataPacketDescriptor packet_ {};
};

} // namespace qorinet_api
