#pragma once

#include "qorin_api/top_level_api/services/cmd_functions/cmd_hooks.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace qn_testing {

// Stands in for the acquisition register updater (the parameter updaters replace it): records
// the register entries written. Installs itself while it exists.
class FakeAcqRegisterUpdate final : public qorin::IfAcqRegisterUpdate {
public:
    FakeAcqRegisterUpdate() : previous_(qorin::setAcqRegisterUpdate(this)) {}
    ~FakeAcqRegisterUpdate() override { qorin::setAcqRegisterUpdate(previous_); }
    FakeAcqRegisterUpdate(const FakeAcqRegisterUpdate&) = delete;
    FakeAcqRegisterUpdate& operator=(const FakeAcqRegisterUpdate&) = delete;

    int updateRegisterEntry(int nBoardNo, int entry) override
    {
        updates.emplace_back(nBoardNo, entry);
        return result;
    }

    int result = 0;
    std::vector<std::pair<int, int>> updates;

private:
    qorin::IfAcqRegisterUpdate* previous_;
};

} // namespace qn_testing
