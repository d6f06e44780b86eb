#pragma once

#include "qorin_api/testing/fake_board_backends.h"
#include "qorin_api/top_level_api/update_ai/ai_updater_factories.h"

#include <memory>
#include <string>
#include <vector>

namespace qn_testing {

// Stands in for the board plug-ins' updaters (the board plug-ins replace it), installed while
// it exists: records what was asked for ("ChannelUpdateAI_73XX_ACC 2", "AOPattern 0") and
// answers a FakeChannelUpdateAI for a channel updater, nothing for the rest.
class FakeAiUpdaterPlugins : public paramupdateai::IfAiUpdaterPlugins {
public:
    FakeAiUpdaterPlugins() : previous_(paramupdateai::setAiUpdaterPlugins(this)) {}
    ~FakeAiUpdaterPlugins() override { paramupdateai::setAiUpdaterPlugins(previous_); }
    FakeAiUpdaterPlugins(const FakeAiUpdaterPlugins&) = delete;
    FakeAiUpdaterPlugins& operator=(const FakeAiUpdaterPlugins&) = delete;

    std::shared_ptr<paramupdateai::IfChannelUpdate> createChannelUpdater(const std::string& className, int board) override
    {
        note(className, board);
        return std::make_shared<FakeChannelUpdateAI>(board);
    }
    std::shared_ptr<paramupdateai::IfUpdateAdcEn> createAdcEnUpdater(const std::string& className, int board) override
    {
        note(className, board);
        return nullptr;
    }
    std::shared_ptr<paramupdateai::IfUpdateStreamDataEn> createStreamDataEnUpdater(int board) override
    {
        note("StreamDataEn", board);
        return nullptr;
    }
    std::shared_ptr<param_update_ao_pattern::IfUpdateAOPattern> createAOPatternUpdater(int board) override
    {
        note("AOPattern", board);
        return nullptr;
    }
    std::shared_ptr<paramupdateao_const_value::IfUpdateAoConstValue> createAoConstValueUpdater(int board) override
    {
        note("AoConstValue", board);
        return nullptr;
    }

    std::vector<std::string> asked;

private:
    void note(const std::string& what, int board) { asked.push_back(what + " " + std::to_string(board)); }

    paramupdateai::IfAiUpdaterPlugins* previous_;
};

} // namespace qn_testing
