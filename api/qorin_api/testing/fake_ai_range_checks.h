#pragma once

#include "qorin_api/top_level_api/ai_range_checks/ai_range_checks.h"

#include <deque>
#include <utility>
#include <vector>

namespace qn_testing {

// Stands in for the AI range checks in the setters' own tests. Each check answers its configured code and counts its calls; LogicalRangeToAmplifierRange records the
// channels asked and writes `amplifierRange` into HWRangeMax; the back conversion copies the
// hardware range into the logical one. TestAmplifierLimits answers the queued codes first,
// then `amplifierLimitsResult`. Installed while it exists.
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
    int AmplifierRangeToLogicalRange(int, int, tagBOARD_AI_CHANNEL_PROP& channel) override
    {
        ++amplifierToLogicalCalls;
        channel.RangeMin = channel.HWRangeMin;
        channel.RangeMax = channel.HWRangeMax;
        return amplifierToLogicalResult;
    }
    int TestLogicalRange(const Prop::Property&, tagBOARD_AI_CHANNEL_PROP&) override
    {
        ++logicalRangeCalls;
        return logicalRangeResult;
    }
    int TestOffsetLimits(const Prop::Property&, tagBOARD_AI_CHANNEL_PROP&, tagBOARD_AI_CHANNEL_PROP&) override
    {
        ++offsetLimitsCalls;
        return offsetLimitsResult;
    }
    int TestAmplifierLimits(const Prop::Property&, const tagBOARD_AI_CHANNEL_PROP&, tagBOARD_AI_CHANNEL_PROP&) override
    {
        ++amplifierLimitsCalls;
        if (amplifierLimitsQueue.empty()) {
            return amplifierLimitsResult;
        }
        const int answer = amplifierLimitsQueue.front();
        amplifierLimitsQueue.pop_front();
        return answer;
    }
    int InputOffsetCheck(const OffsetLimits&, const tagBOARD_AI_CHANNEL_PROP&, tagBOARD_AI_CHANNEL_PROP&) override
    {
        ++inputOffsetCalls;
        return inputOffsetResult;
    }
    int OutputOffsetCheck(const OffsetLimits&, tagBOARD_AI_CHANNEL_PROP&) override
    {
        ++outputOffsetCalls;
        return outputOffsetResult;
    }

    int result = 0;
    float amplifierRange = 0.0F;
    std::vector<std::pair<int, int>> calls;

    int amplifierToLogicalResult = 0;
    int logicalRangeResult = 0;
    int offsetLimitsResult = 0;
    int amplifierLimitsResult = 0;
    std::deque<int> amplifierLimitsQueue;
    int inputOffsetResult = 0;
    int outputOffsetResult = 0;

    int amplifierToLogicalCalls = 0;
    int logicalRangeCalls = 0;
    int offsetLimitsCalls = 0;
    int amplifierLimitsCalls = 0;
    int inputOffsetCalls = 0;
    int outputOffsetCalls = 0;

private:
    ai_range_checks::IfAiRangeChecks* previous_;
};

} // namespace qn_testing
