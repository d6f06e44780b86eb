#pragma once

#include "qorin_api/top_level_api/param_update/channel_strategies.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qn_testing {

// Stands in for the ARef and DI strategies (update_a_ref/ and update_di/ replace them), installed
// while it exists. Calls are recorded in order ("aref 0", "di 0 DiUpdate_Base");
// strategies are handed out while set.
class FakeChannelStrategies : public param_update::IfChannelStrategies {
public:
    FakeChannelStrategies() : previous_(param_update::setChannelStrategies(this)) {}
    ~FakeChannelStrategies() override { param_update::setChannelStrategies(previous_); }
    FakeChannelStrategies(const FakeChannelStrategies&) = delete;
    FakeChannelStrategies& operator=(const FakeChannelStrategies&) = delete;

    std::shared_ptr<param_update_a_ref::IfUpdateARef> createARefUpdater(int nBoardNo) override
    {
        calls.push_back("aref " + std::to_string(nBoardNo));
        return aref;
    }
    std::shared_ptr<paramupdatedi::IfUpdateDI> createDiUpdater(int nBoardNo, const std::string& type) override
    {
        calls.push_back("di " + std::to_string(nBoardNo) + " " + type);
        return di;
    }

    std::shared_ptr<param_update_a_ref::IfUpdateARef> aref;
    std::shared_ptr<paramupdatedi::IfUpdateDI> di;
    std::vector<std::string> calls;

private:
    param_update::IfChannelStrategies* previous_;
};

// A reference-output or DI strategy that records its writes and answers `result`.
class FakeARefStrategy : public param_update_a_ref::IfUpdateARef {
public:
    int updateHardware(int board, int channel) override
    {
        writes.push_back({board, channel});
        return result;
    }
    int result = 0;
    std::vector<std::pair<int, int>> writes;
};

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
