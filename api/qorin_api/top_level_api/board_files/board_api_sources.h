#pragma once

// What the board information section "__API" reads from modules that are not built yet.

#include "qorin_api/low_level_api/board_access/installed_service.h"

#include <cstdint>
#include <string>

class IfBoardApiSources {
public:
    virtual ~IfBoardApiSources() = default;
    // Stand-in: the board's CAN backend replaces these two (base clock in Hz, transceiver text).
    virtual double canBaseClock(int board, int channel) = 0;
    virtual std::string canTransceiverInfo(int board, int channel) = 0;
};

// Answers what a board without these modules has: CAN clocks 0, transceivers "NA".
class UnavailableBoardApiSources : public IfBoardApiSources {
public:
    double canBaseClock(int, int) override { return 0.0; }
    std::string canTransceiverInfo(int, int) override { return "NA"; }
};

namespace board_api_sources_detail {
inline InstalledService<IfBoardApiSources> sources;
}

// Install (null: none) and return the previous one.
inline IfBoardApiSources* setBoardApiSources(IfBoardApiSources* sources)
{
    return board_api_sources_detail::sources.install(sources);
}
// The installed sources, else the unavailable ones.
IfBoardApiSources& boardApiSources();
