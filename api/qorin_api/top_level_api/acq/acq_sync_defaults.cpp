#include "qorin_api/top_level_api/acq/acq_sync_defaults.h"

#include "qorin_api/low_level_api/board_access/installed_service.h"

namespace acq {
namespace {

// Stand-in: the sync connector properties replace it. Without them the connectors keep what
// they hold.
class StandInSyncConnectorDefaults final : public IfSyncConnectorDefaults {
public:
    void SetSyncInDefault(int) override {}
    void SetSyncOutDefaults(int) override {}
};

StandInSyncConnectorDefaults standInSyncDefaults;
InstalledService<IfSyncConnectorDefaults> installedSyncDefaults;

} // namespace

IfSyncConnectorDefaults& syncConnectorDefaults()
{
    return installedSyncDefaults.findOr(standInSyncDefaults);
}

IfSyncConnectorDefaults* setSyncConnectorDefaults(IfSyncConnectorDefaults* defaults)
{
    IfSyncConnectorDefaults* previous = installedSyncDefaults.install(defaults);
    return previous != nullptr ? previous : &standInSyncDefaults;
}

} // namespace acq
