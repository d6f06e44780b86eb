#pragma once

#include "qorin_api/top_level_api/ai_range_checks/ai_range_checks.h"

#include <utility>
#include <vector>

namespace qn_testing {

// Stands in for the AI range checks in the setters' own tests: records the channels asked and
// answers `result`, writing `amplifierRange` into HWRangeMax. Installed while it exists.
class FakeAiRangeChecks : public ai_range_checks::IfAiRangeChecks {
public:
    FakeAiRangeChecks() : previous_(ai_range_checks::setAiRangeChecks(this)) {}
    ~FakeAiRangeChecks() override { ai_range_checks::setAiRangeChecks(previous_); }
    FakeAiRangeChecks(const FakeAiRangeChecks&) = delete;
    FakeAiRangeChecks& operator=(const FakeAiRangeChecks&) = delete;

    int LogicalRangeToAmplifierRange(int nBoardNo, int nChannelNo, tagBOARD_AI_CHANNEL_PROP& channel) override
    {
        calls.emplace_back(nBoardNo, nChannelNo);
        channel.HWRangeMax = amplifierRange;
        return result;
    }

    int result = 0;
    float amplifierRange = 0.0F;
    std::vector<std::pair<int, int>> calls;

private:
    ai_range_checks::IfAiRangeChecks* previous_;
};

} // namespace qn_testing
