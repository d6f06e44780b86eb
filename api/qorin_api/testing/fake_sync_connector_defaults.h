#pragma once

#include "qorin_api/top_level_api/acq/acq_sync_defaults.h"

#include <string>
#include <vector>

namespace qn_testing {

// Stands in for the sync connector properties' defaults (their property module replaces it):
// records each call as "SetSyncInDefault 0" or "SetSyncOutDefaults 0". Installs itself while
// it exists.
class FakeSyncConnectorDefaults : public acq::IfSyncConnectorDefaults {
public:
    FakeSyncConnectorDefaults() : previous_(acq::setSyncConnectorDefaults(this)) {}
    ~FakeSyncConnectorDefaults() override { acq::setSyncConnectorDefaults(previous_); }
    FakeSyncConnectorDefaults(const FakeSyncConnectorDefaults&) = delete;
    FakeSyncConnectorDefaults& operator=(const FakeSyncConnectorDefaults&) = delete;

    void SetSyncInDefault(int nBoardNo) override { calls.push_back("SetSyncInDefault " + std::to_string(nBoardNo)); }
    void SetSyncOutDefaults(int nBoardNo) override
    {
        calls.push_back("SetSyncOutDefaults " + std::to_string(nBoardNo));
    }

    std::vector<std::string> calls;

private:
    acq::IfSyncConnectorDefaults* previous_;
};

} // namespace qn_testing
