#pragma once

// The do-nothing data server that the daemon runs with until the real one is wired in.

#include "qorinet_api/server/src/if_qorinet_data_server.h"
#include "qorinet_api/server/src/if_qorinet_node_servers.h"

namespace qorinet_api {

// Replaced by QORINetDataServer (protocol 1).
class StandInDataServer : public IfQorinetDataServer, public IfQorinetDataServerSetup {
public:
    int32_t appendClockInfo(std::vector<uint8_t>&, uint32_t) override { return 0; }
    void connectionUp(int32_t, const std::string&, uint32_t) override {}
    void connectionDown() override {}
    bool isStreaming() override { return false; }
    bool isSendQueueBlocking() override { return false; }
    int32_t setBoardCount(uint32_t) override { return 0; }
    int32_t getAdcDelay(uint32_t) override { return -5; }
    int32_t getScanSize(uint32_t) override { return -5; }
    int32_t getBufferSize(uint32_t) override { return -5; }
    int32_t getBlockBytes(uint32_t) override { return -5; }
    int32_t getSampleRate(uint32_t) override { return -5; }
    int32_t getReservedValue(uint32_t) override { return -5; }
    int32_t configureDaq(uint32_t, uint32_t) override { return 0; }
    int32_t startAcquisition(uint32_t) override { return 0; }
    int32_t stopSamplers() override { return 0; }
    int32_t stopAcquisition(uint32_t) override { return 0; }
    int32_t canStarted(uint32_t, uint32_t) override { return 0; }
    int32_t canStopped(uint32_t, uint32_t) override { return 0; }
    int32_t uartStarted(uint32_t, uint32_t) override { return 0; }
    int32_t uartStopped(uint32_t, uint32_t) override { return 0; }
    void configure(const uni::IpAddressPairVec&, const QORINetPorts&) override {}
    int32_t start() override { return 0; }
    bool setPriority(int32_t) override { return false; }
};

} // namespace qorinet_api
