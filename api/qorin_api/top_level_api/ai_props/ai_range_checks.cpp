#include "qorin_api/top_level_api/ai_props/ai_range_checks.h"

#include "qorin_api/low_level_api/board_access/installed_service.h"

#include <algorithm>
#include <cmath>

namespace ai_range_checks {
namespace {

// Stand-in: the AI range checks, range conversions and linearisation replace it. The amplifier
// sees the logical range as it is, its larger magnitude as the range to cover.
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
