#include "qorin_api/top_level_api/param_update/channel_strategies.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board_access/installed_service.h"
#include "qorin_api/top_level_api/boards/board_plugins.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"

#include <utility>

namespace param_update {
namespace {

void logMissing(const char* name)
{
    QORIN_LOG_ERROR("{} : {}", name, LookupErrorConstantText(ERR_FUNCTION_NOT_IMPLEMENTED));
}

// The DI updaters of board families that the registry already holds, by "DiUpdateType".
constexpr std::pair<const char*, const char*> kFamilyDiUpdaters[] = {
    {"DiUpdate_47xx_AO", "UpdateDI_47xx_ao"},
};

class StandInChannelStrategies final : public IfChannelStrategies {
public:
    std::shared_ptr<paramupdatedi::IfUpdateDI> createDiUpdater(int board, const std::string& type) override
    {
        // The match is exact and case-sensitive: "DiUpdate_47xx_AO" yields "UpdateDI_47xx_ao" for
        // the given board. Any other type is logged and answered with null, so callers must check
        // the result.
        for (const auto& [key, className] : kFamilyDiUpdaters)
            if (type == key)
                return board_plugins::makeStrategy(&board_plugins::BoardFamily::diUpdaters, className, board);
        logMissing("paramupdatedi::createUpdateDI");
        return nullptr;
    }
};

StandInChannelStrategies standInStrategies;
InstalledService<IfChannelStrategies> installedStrategies;

} // namespace

IfChannelStrategies& channelStrategies()
{
    return installedStrategies.findOr(standInStrategies);
}

IfChannelStrategies* setChannelStrategies(IfChannelStrategies* strategies)
{
    return installedStrategies.install(strategies);
}

} // namespace param_update
