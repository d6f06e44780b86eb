#pragma once

#include "qorin_api/sim/can/if_qorin_can_sim.h"

#include <cstdint>
#include <vector>

namespace sim {

// What the classic CAN controller holds of one channel.
struct CANChannelState {
    CANChannelState() = default;
    // cnfWord: CNF1 in the low, CNF2 in the high byte; started is false.
    CANChannelState(uint16_t cnfWord, uint8_t cnf3Byte, uint8_t listenOnlyFlag, int32_t syncCounter);
    // CNF1 | CNF2 << 8 | CNF3 << 16.
    uint32_t packedCnf() const { return cnf1 | cnf2 << 8 | static_cast<uint32_t>(cnf3) << 16; }

    uint8_t cnf1 = 0;
    uint8_t cnf2 = 0;
    uint8_t cnf3 = 0;
    uint8_t listenOnly = 0;
    int32_t counter = 0; // sync counter setting, 0 to 2
    bool started = false;
};

// The CAN simulator of every board that is neither CAN-FD nor SocketCAN: channels 0 to 3
// keep their bit timing bytes, listen-only flag, sync counter and started flag.
class QorinCANSim : public IfQorinCANSim {
public:
    static constexpr int channelCount = 4;

    void init(QorinBoardSim*) override {}
    bool setChannelConfig(int channel, const QorinCanChannelSettings& settings) override;
    bool reservedA(int, void*) override { return false; }
    bool reservedB(int, uint64_t) override { return false; }
    bool reservedC(int, void*) override { return false; }
    bool startChannel(int channel) override;
    bool stopChannel(int channel) override;
    pugi::xml_node exportState(pugi::xml_node node, uint32_t channelMask) override;

    const CANChannelState& channelState(int channel) const { return channels_.at(static_cast<size_t>(channel)); }

private:
    static bool isChannel(int channel) { return channel >= 0 && channel < channelCount; }

    std::vector<CANChannelState> channels_ = std::vector<CANChannelState>(channelCount);
};

} // namespace sim
