#pragma once

#include "qorin_api/top_level_api/param_update/channel_strategies.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qn_testing {

// Stands in for the DI strategies (update_di/ replaces them), installed while it exists. Calls are recorded in order ("di 0 DiUpdate_Base"); the
// strategy is handed out while set.
class FakeChannelStrategies : public param_update::IfChannelStrategies {
public:
    FakeChannelStrategies() : previous_(param_update::setChannelStrategies(this)) {}
    ~FakeChannelStrategies() override { param_update::setChannelStrategies(previous_); }
    FakeChannelStrategies(const FakeChannelStrategies&) = delete;
    FakeChannelStrategies& operator=(const FakeChannelStrategies&) = delete;

    std::shared_ptr<paramupdatedi::IfUpdateDI> createDiUpdater(int nBoardNo, const std::string& type) override
    {
        calls.push_back("di " + std::to_string(nBoardNo) + " " + type);
        return di;
    }

    std::shared_ptr<paramupdatedi::IfUpdateDI> di;
    std::vector<std::string> calls;

private:
    param_update::IfChannelStrategies* previous_;
};

// A DI strategy that records its writes and answers `result`.
class FakeDiStrategy : public paramupdatedi::IfUpdateDI {
public:
    int updateHardware(int board) override
    {
        writes.push_back(board);
        return result;
    }
    BOARD_CHANNEL_CONFIG getChannelState(int) override { return state; }
    int result = 0;
    BOARD_CHANNEL_CONFIG state {8, 4};
    std::vector<int> writes;
};

} // namespace qn_testing
