#pragma once

#include "qorin_api/low_level_api/board_access/simulation_can_frame.h"
#include "qorin_api/low_level_api/device_table.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// How a simulated board generates its samples ("auto", "preinit", "preinit+marker").
enum SimType : int { SimTypeAuto = 0, SimTypePreinit = 1, SimTypePreinitMarker = 2 };

// One line of a simulated board's UART replay, times in microseconds.
struct UartReplayLine {
    uint64_t startTime = 0;
    uint64_t lineTime = 0;
    std::string text;
};

// A board's simulation record: what a simulated board reports and replays.
struct SimulationInfo {
    uint32_t BaseModel = 0; // board type word
    uint32_t FWRevision = 0;
    uint32_t FeatureSet = 0;
    int SimType = SimTypeAuto;
    std::string ConnectorBlock; // name of the connection box on the board UART
    std::string CANDataFile; // empty: no CAN data
    bool CANDataLoaded = false; // CANFrames holds frames
    std::vector<SIMULATION_CAN_FRAME> CANFrames; // in file order
    // The board's "ChannelModules" description: element name ("AI0", "AI1" ...) to its text.
    std::map<std::string, std::string> ChannelModules {};
    int32_t CANReplayIndex = 0;
    double CANReplayTimeOffset = 0.0; // seconds
    bool UARTReplay = false;
    std::vector<UartReplayLine> UARTLines;
    std::map<uint64_t, std::string> UARTTimedLines; // sample index -> text
    double UARTTimedLinesSampleRate = 0.0;
    uint64_t UARTReplayPosition = 0;
    uint64_t UARTReplayTimeOffset = 0; // microseconds; 0 and 1 both mean none
    uint64_t UARTRepeatGap = 0; // microseconds; 0 = none
    std::string NMEADataFile;   // empty: no NMEA replay
    uint64_t NMEAStartTime = 0; // microseconds
    // The channel counts the board's features declare (the discrete I/O total is not kept).
    QorinChannelCounts ChannelCounts {};
};
