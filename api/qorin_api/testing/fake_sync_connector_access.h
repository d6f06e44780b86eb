#pragma once

#include "qorin_api/top_level_api/sync_out/sync_out_support.h"

#include <strings.h>

#include <map>
#include <string>

namespace qn_testing {

// Stands in for the sync connector properties as the sync-out backends see them (the sync
// connector properties replace it): the connector records a test adds per board, and the
// sync-out mode names by code. Installs itself while it exists.
class FakeSyncConnectorAccess final : public sync_out::IfSyncConnectorAccess {
public:
    FakeSyncConnectorAccess() : previous_(sync_out::setSyncConnectorAccess(this)) {}
    ~FakeSyncConnectorAccess() override { sync_out::setSyncConnectorAccess(previous_); }
    FakeSyncConnectorAccess(const FakeSyncConnectorAccess&) = delete;
    FakeSyncConnectorAccess& operator=(const FakeSyncConnectorAccess&) = delete;

    // Adds the record when it is not there yet.
    SyncOutConnectorSettings& connector(int board, const std::string& name) { return connectors_[{board, name}]; }

    SyncOutConnectorSettings* GetSyncOutConnectorByName(int board, const std::string& name) override
    {
        for (auto& [key, settings] : connectors_)
            if (key.first == board && ::strcasecmp(key.second.c_str(), name.c_str()) == 0)
                return &settings;
        return nullptr;
    }
    std::string SyncOutModeName(int32_t mode) override
    {
        const auto found = modeNames.find(mode);
        return found != modeNames.end() ? found->second : std::string {};
    }

    std::map<int32_t, std::string> modeNames {{0, "Disable"}, {1, "PPS"},       {2, "ACQRun"}, {3, "IRIG_B_DC"},
                                              {4, "Frequency"}, {5, "ACQClk"}, {6, "PTP"}};

private:
    sync_out::IfSyncConnectorAccess* previous_;
    std::map<std::pair<int, std::string>, SyncOutConnectorSettings> connectors_;
};

} // namespace qn_testing
