#pragma once

// The CMR and C-trim routines of the 73XX multi-input updater class as a test row of the
// board-family registry: each notes "<gain|divider|cap> <channel>" and the CMR gain routine
// answers a scripted code per channel.

#include "qorin_api/low_level_api/board_plugins/board_plugins.h"

#include <map>
#include <string>
#include <vector>

namespace front_end_test {

struct NotedTrims {
    std::vector<std::string> calls;
    std::map<int, int> cmrAnswers;

    board_plugins::BoardFamily family()
    {
        board_plugins::BoardFamily row {.name = "trims"};
        const auto note = [this](const char* name, bool cmr) {
            return [this, name, cmr](int, int channel) {
                calls.push_back(std::string(name) + " " + std::to_string(channel));
                const auto scripted = cmrAnswers.find(channel);
                return cmr && scripted != cmrAnswers.end() ? scripted->second : 0;
            };
        };
        row.trimRoutines = {
            {"ChannelUpdateAI_HighSpeed_Multi::updateGainCompResCMR", note("gain", true)},
            {"ChannelUpdateAI_HighSpeed_Multi::updateDividerCompResCMR", note("divider", false)},
            {"ChannelUpdateAI_HighSpeed_Multi::updateDividerCompCapCMR", note("cap", false)},
        };
        return row;
    }
};

} // namespace front_end_test
