#include "qorin_api/top_level_api/ai_props/ai_range_checks.h"

#include "qorin_api/low_level_api/board_access/installed_service.h"

#include <algorithm>
#include <cmath>

namespace ai_range_checks {
namespace {

// Stand-in: the AI range checks, range conversions and linearisation (`ai_range_checks/`)
// replace it. The amplifier sees the logical range as it is, its larger magnitude as the range
// to cover; every range passes the checks.
class StandInAiRangeChecks final : public IfAiRangeChecks {
public:
    int LogicalRangeToAmplifierRange(int, int, tagBOARD_AI_CHANNEL_PROP& channel) override
    {
        channel.HWRangeMin = channel.RangeMin;
        channel.HWRangeMax = channel.RangeMax;
        channel.AmplRange = std::max(std::fabs(channel.RangeMin), std::fabs(channel.RangeMax));
        channel.HWInputOffset = channel.inputoffset;
        return 0;
    }
    int AmplifierRangeToLogicalRange(int, int, tagBOARD_AI_CHANNEL_PROP& channel) override
    {
        channel.RangeMin = channel.HWRangeMin;
        channel.RangeMax = channel.HWRangeMax;
        return 0;
    }
    int TestLogicalRange(const Prop::Property&, tagBOARD_AI_CHANNEL_PROP&) override { return 0; }
    int TestOffsetLimits(const Prop::Property&, tagBOARD_AI_CHANNEL_PROP&, tagBOARD_AI_CHANNEL_PROP&) override
    {
        return 0;
    }
    int TestAmplifierLimits(const Prop::Property&, const tagBOARD_AI_CHANNEL_PROP&, tagBOARD_AI_CHANNEL_PROP&) override
    {
        return 0;
    }
    int InputOffsetCheck(const OffsetLimits&, const tagBOARD_AI_CHANNEL_PROP&, tagBOARD_AI_CHANNEL_PROP&) override
    {
        return 0;
    }
    int OutputOffsetCheck(const OffsetLimits&, tagBOARD_AI_CHANNEL_PROP&) override { return 0; }
};

StandInAiRangeChecks standInChecks;
InstalledService<IfAiRangeChecks> installedChecks;

} // namespace

IfAiRangeChecks& aiRangeChecks()
{
    return installedChecks.findOr(standInChecks);
}

IfAiRangeChecks* setAiRangeChecks(IfAiRangeChecks* checks)
{
    return installedChecks.install(checks);
}

} // namespace ai_range_checks
