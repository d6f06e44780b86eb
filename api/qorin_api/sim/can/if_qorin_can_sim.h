#pragma once

#include "qorin_api/sim/if_qorin_sim.h"

#include <pugixml.hpp>

#include <cstdint>

struct QorinCanChannelSettings;

namespace sim {

class QorinBoardSim;

// The CAN controller of a simulated board: keeps what the CAN device functions configure, so
// that they succeed in simulation, and reports it to the simulator's state query. Frames do
// not pass through it. Unlocked: its callers hold the exported API's locks.
class IfQorinCANSim : public IfQorinSim {
public:
    virtual void init(QorinBoardSim* board) = 0;
    virtual bool setChannelConfig(int channel, const QorinCanChannelSettings& settings) = 0;
    // Nothing calls these with effect; every simulator refuses them.
    virtual bool reservedA(int channel, void* pointer) = 0;
    virtual bool reservedB(int channel, uint64_t value) = 0;
    virtual bool reservedC(int channel, void* pointer) = 0;
    virtual bool startChannel(int channel) = 0;
    virtual bool stopChannel(int channel) = 0;
    // Appends one "CANSim" element per reported channel of the mask to node; returns node.
    virtual pugi::xml_node exportState(pugi::xml_node node, uint32_t channelMask) = 0;
};

// The common frame of a channel's report: "CANSim" with "Channel" and "SimType".
pugi::xml_node appendCanSimElement(pugi::xml_node node, uint32_t channel, const char* simType);
const char* boolText(bool value);

} // namespace sim
