#pragma once

#include <cstdint>
#include <map>
#include <string>

// How a simulated board generates its samples ("auto", "preinit", "preinit+marker").
enum SimType : int { SimTypeAuto = 0, SimTypePreinit = 1, SimTypePreinitMarker = 2 };

// A board's simulation record: what a simulated board reports and replays. The fields
// the simulator reads so far; the CAN and UART replay issues add theirs.
struct SimulationInfo {
    uint32_t BaseModel = 0; // board type word
    uint32_t FWRevision = 0;
    uint32_t FeatureSet = 0;
    int SimType = SimTypeAuto;
    // The board's "ChannelModules" description: element name ("AI0", "AI1" ...) to its text.
    std::map<std::string, std::string> ChannelModules {};
    int32_t CANReplayIndex = 0;
    double CANReplayTimeOffset = 0.0; // seconds
};
