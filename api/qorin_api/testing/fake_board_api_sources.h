/*
 * Answers per-channel clock and transceiver queries from two maps a test fills, ignoring the first
 * argument, and puts the previously installed source back on destruction.
 */
#pragma once

#include "qorin_api/top_level_api/board_files/board_api_sources.h"

#include <map>
#include <string>

namespace qn_testing {

// Stands in for the CAN backend's clocks and transceivers; installs itself while it exists.
class FakeBoardApiSources : public IfBoardApiSources {
public:
    FakeBoardApiSources() : previous_(setBoardApiSources(this)) {}
    ~FakeBoardApiSources() override { setBoardApiSources(previous_); }
    FakeBoardApiSources(const FakeBoardApiSources&) = delete;
    FakeBoardApiSources& operator=(const FakeBoardApiSources&) = delete;

    // Testing count first keeps operator[] from inserting an entry for a channel that was not set;
    // such a channel reads 0.0.
    double canBaseClock(int, int channel) override { return clocks.count(channel) ? clocks[channel] : 0.0; }
    std::string canTransceiverInfo(int, int channel) override
    {
        return transceivers.count(channel) ? transceivers[channel] : "NA";
    }

    std::map<int, double> clocks;
    std::map<int, std::string> transceivers;

private:
    IfBoardApiSources* previous_;
};

} // namespace qn_testing
