#pragma once

#include "qorin_api/low_level_api/board_access/simulation_can_frame.h"
#include "qorin_api/low_level_api/device_table.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// How a simulated board generates its samples ("auto", "preinit", "preinit+marker").
enum SimType : int { SimTypeAuto = 0, SimTypePreinit = 1, SimTypePreinitMarker = 2 };

// Exactly "auto", "preinit" or "preinit+marker"; any other text is "auto".
inline SimType ParseSimType(const std::string& text)
{
    if (text == "preinit")
        return SimTypePreinit;
    if (text == "preinit+marker")
        return SimTypePreinitMarker;
    return SimTypeAuto;
}

inline const char* SimTypeToText(int type)
{
    switch (type) {
    case SimTypePreinit: return "preinit";
    case SimTypePreinitMarker: return "preinit+marker";
    default: return "auto";
    }
}

// One line of a simulated board's UART replay, times in microseconds.
struct UartReplayLine {
    uint64_t startTime = 0;
    uint64_t lineTime = 0;
    std::string text;
};

// A board's simulation record: what a simulated board reports and replays.
struct SimulationInfo {
    // Not empty for a defined simulated board; start-up creates boards while it is set.
    std::string BoardName;
    std::string DeviceText;
    int32_t EncNumber = -1;
    int32_t SlotNumber = -1; // 0 the controller slot, -1 none
    int32_t SegmentNo = -1;
    uint32_t BaseModel = 0; // board type word
    uint32_t BaseVersion = 0;
    uint32_t ConModel = 0;
    uint32_t ConVersion = 0;
    uint32_t SerialNumber = 0;
    uint32_t ConSerialNumber = 0;
    uint32_t FWRevision = 0;
    uint32_t FeatureSet = 0; // 0xFFFFFFFF: none
    int SimType = SimTypeAuto;
    // The default operation mode the definition gives the board ("Master", "Slave"...); empty:
    // the catalogue's.
    std::string OperationMode;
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
