#pragma once

#include "qorin_api/top_level_api/cmd_functions/cmd_hooks.h"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace qn_testing {

// Records the errors handed to a background acquisition and answers the averaging, idle and
// pump queries as the test set them. Installs itself while it exists.
class FakeBackgroundHooks final : public qorin::IfBackgroundHooks {
public:
    FakeBackgroundHooks() : previous_(qorin::setBackgroundHooks(this)) {}
    ~FakeBackgroundHooks() override { qorin::setBackgroundHooks(previous_); }
    FakeBackgroundHooks(const FakeBackgroundHooks&) = delete;
    FakeBackgroundHooks& operator=(const FakeBackgroundHooks&) = delete;

    void BackGroundAcquisitionError(int nBoardNo, int result) override
    {
        std::lock_guard lock(mutex_);
        errors_.emplace_back(nBoardNo, result);
    }
    bool backgroundAvgComplete(void*) override { return avgComplete; }
    bool boardsIdle(const std::vector<int>&) override { return idle; }
    int pumpOtherBoards(const std::vector<int>&, bool) override
    {
        ++pumps;
        return pumpResult;
    }

    std::vector<std::pair<int, int>> errors() const
    {
        std::lock_guard lock(mutex_);
        return errors_;
    }

    bool avgComplete = false;
    bool idle = true;
    int pumpResult = 0;
    std::atomic<int> pumps {0};

private:
    qorin::IfBackgroundHooks* previous_;
    mutable std::mutex mutex_;
    std::vector<std::pair<int, int>> errors_;
};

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
