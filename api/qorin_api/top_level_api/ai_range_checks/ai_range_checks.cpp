#include "qorin_api/top_level_api/ai_range_checks/ai_range_checks.h"

#include "qorin_api/low_level_api/board_access/installed_service.h"
#include "qorin_api/top_level_api/ai_range_checks/logical_to_amplifier.h"

namespace ai_range_checks {
namespace {

class AiRangeChecks final : public IfAiRangeChecks {
public:
    int LogicalRangeToAmplifierRange(int nBoardNo, int nChannelNo, tagBOARD_AI_CHANNEL_PROP& channel) override
    {
        return ::LogicalRangeToAmplifierRange(nBoardNo, nChannelNo, channel);
    }
};

AiRangeChecks moduleChecks;
InstalledService<IfAiRangeChecks> installedChecks;

} // namespace

IfAiRangeChecks& aiRangeChecks()
{
    return installedChecks.findOr(moduleChecks);
}

IfAiRangeChecks* setAiRangeChecks(IfAiRangeChecks* checks)
{
    return installedChecks.install(checks);
}

} // namespace ai_range_checks
