/*
 * Puts the module's free range check and conversion functions behind the IfAiRangeChecks interface
 * and keeps the implementation in use. Callers ask aiRangeChecks() for it, which answers the
 * installed object or falls back to the module's own. Each override passes its arguments on
 * unchanged and returns the function's result code as it is.
 */
#include "qorin_api/top_level_api/ai_range_checks/ai_range_checks.h"

#include "qorin_api/low_level_api/board_access/installed_service.h"
#include "qorin_api/top_level_api/ai_range_checks/amplifier_to_logical.h"
#include "qorin_api/top_level_api/ai_range_checks/logical_to_amplifier.h"
#include "qorin_api/top_level_api/ai_range_checks/range_checks.h"

namespace ai_range_checks {
namespace {

class AiRangeChecks final : public IfAiRangeChecks {
public:
    int LogicalRangeToAmplifierRange(int nBoardNo, int nChannelNo, tagBOARD_AI_CHANNEL_PROP& channel) override
    {
        // The leading :: is needed here and in the other overrides: without it the name would find
        // the member itself and the call would recurse without end.
        return ::LogicalRangeToAmplifierRange(nBoardNo, nChannelNo, channel);
    }
    int AmplifierRangeToLogicalRange(int nBoardNo, int nChannelNo, tagBOARD_AI_CHANNEL_PROP& channel) override
    {
        return ::AmplifierRangeToLogicalRange(nBoardNo, nChannelNo, channel);
    }
    int TestLogicalRange(const Prop::Property& p, tagBOARD_AI_CHANNEL_PROP& AiChnProp) override
    {
        return ::TestLogicalRange(p, AiChnProp);
    }
    int TestOffsetLimits(const Prop::Property& p, tagBOARD_AI_CHANNEL_PROP& AiChnProp,
                         tagBOARD_AI_CHANNEL_PROP& AiChnSettings) override
    {
        return ::TestOffsetLimits(p, AiChnProp, AiChnSettings);
    }
    int TestAmplifierLimits(const Prop::Property& p, const tagBOARD_AI_CHANNEL_PROP& AiChnProp,
                            tagBOARD_AI_CHANNEL_PROP& AiChnSettings) override
    {
        return ::TestAmplifierLimits(p, AiChnProp, AiChnSettings);
    }
    int InputOffsetCheck(const OffsetLimits& limits, const tagBOARD_AI_CHANNEL_PROP& AiChnProp,
                         tagBOARD_AI_CHANNEL_PROP& AiChnSettings) override
    {
        return ::InputOffsetCheck(limits, AiChnProp, AiChnSettings);
    }
    int OutputOffsetCheck(const OffsetLimits& limits, tagBOARD_AI_CHANNEL_PROP& AiChnProp) override
    {
        return ::OutputOffsetCheck(limits, AiChnProp);
    }
};

// Has no data members, so one object can serve all boards and channels.
AiRangeChecks moduleChecks;
InstalledService<IfAiRangeChecks> installedChecks;

} // namespace

IfAiRangeChecks& aiRangeChecks()
{
    // Chosen anew at each call; a reference kept across setAiRangeChecks would still name the
    // earlier object.
    return installedChecks.findOr(moduleChecks);
}

IfAiRangeChecks* setAiRangeChecks(IfAiRangeChecks* checks)
{
    return installedChecks.install(checks);
}

} // namespace ai_range_checks
