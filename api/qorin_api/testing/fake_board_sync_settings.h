#pragma once

#include "qorin_api/low_level_api/board_access/board_sync_settings.h"

#include <map>

namespace qn_testing {

// Stands in for the sync connector properties (their property module replaces it): one
// settings block per board number that a test adds. Installs itself while it exists.
class FakeBoardSyncSettings : public IfBoardSyncSettings {
public:
    FakeBoardSyncSettings() : previous_(setBoardSyncSettings(this)) {}
    ~FakeBoardSyncSettings() override { setBoardSyncSettings(previous_); }
    FakeBoardSyncSettings(const FakeBoardSyncSettings&) = delete;
    FakeBoardSyncSettings& operator=(const FakeBoardSyncSettings&) = delete;

    void setSource(int board, TimeSourceName source) { settings_[board].source = static_cast<int32_t>(source); }
    const BoardSyncSettings* GetBoardSyncSettings(int board) override { return &settings_.at(board); }

private:
    IfBoardSyncSettings* previous_;
    std::map<int, BoardSyncSettings> settings_;
};

} // namespace qn_testing
