#pragma once

// What the channel updaters need of modules not built yet, installed by those modules (tests
// install fakes). Until then the stand-in makes the DI updaters the board-family registry
// holds and answers no strategy for the others, with a log line naming the missing callee.

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <memory>
#include <string>

namespace param_update {

class IfChannelStrategies {
public:
    virtual ~IfChannelStrategies() = default;
    // The DI strategies (update_di/) replace it: the strategy of a known "Updater/DiUpdateType".
    virtual std::shared_ptr<paramupdatedi::IfUpdateDI> createDiUpdater(int nBoardNo, const std::string& type) = 0;
};

IfChannelStrategies& channelStrategies();
// Installs (nullptr: the stand-ins) and answers the previous one (null for the stand-ins).
// Install before the updaters run.
IfChannelStrategies* setChannelStrategies(IfChannelStrategies* strategies);

} // namespace param_update
