#pragma once

#include "qorin_api/low_level_api/simulated_can_link.h"
#include "qorin_api/sim/can/if_qorin_can_sim.h"

#include <linux/can/netlink.h>

#include <cstdint>
#include <map>
#include <string>

namespace sim {

// Stands in for the kernel's SocketCAN interfaces of a TAT_PELTRA board: keeps what the
// netlink configuration would have set, by interface name ("can" followed by the channel).
class SocketCanSim : public IfQorinCANSim, public IfSimulatedCanLink {
public:
    static constexpr uint8_t ifStateUp = 1;
    static constexpr uint8_t ifStateDown = 2;
    static constexpr uint32_t clockHz = 80000000;

    struct InterfaceState {
        uint8_t ifState = 0; // 1 up, 2 down, 0 never set
        can_bittiming bitTiming {};
        can_bittiming dataBitTiming {};
        bool loopBack = false;
        bool listenOnly = false;
        bool oneShotMode = false;
    };

    int setIfState(const char* name, uint8_t state) override;
    int setBitTimings(const char* name, const can_bittiming* nominal, const can_bittiming* data) override;
    int setLoopBack(const char* name, bool on) override;
    int setListenOnly(const char* name, bool on) override;
    int setOneShotMode(const char* name, bool on) override;
    int getBitTimingConst(const char* name, can_bittiming_const* limits) const override;
    int getDataBitTimingConst(const char* name, can_bittiming_const* limits) const override;
    int getClock(const char* name, can_clock* clock) const override;

    void init(QorinBoardSim*) override {}
    bool setChannelConfig(int, const QorinCanChannelSettings&) override { return false; }
    bool reservedA(int, void*) override { return false; }
    bool reservedB(int, uint64_t) override { return false; }
    bool reservedC(int, void*) override { return false; }
    bool startChannel(int) override { return false; }
    bool stopChannel(int) override { return false; }
    pugi::xml_node exportState(pugi::xml_node node, uint32_t channelMask) override;

private:
    // Applies change to the entry of name (created when new); -1 for a null name.
    template <class Change>
    int update(const char* name, Change change);

    // Bounded by its callers, which name only "can" and a channel number the board has.
    std::map<std::string, InterfaceState> interfaces_;
};

} // namespace sim
