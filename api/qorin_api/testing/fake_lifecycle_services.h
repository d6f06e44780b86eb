#pragma once

#include "qorin_api/top_level_api/cmd_functions/lifecycle_services.h"
#include "uni/gcc12_false_positive.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace qn_testing {

// Stands in for the modules behind the lifecycle commands (board initialisation, calibration
// data, the board configuration properties; each replaces its part) while
// installed: scripted results per operation and board (0 by default), one board whose default
// configuration throws, and every call recorded as "<operation> <board>".
// Boards may be opened on several threads at once.
class FakeLifecycleServices : public qorin::IfLifecycleServices {
public:
    FakeLifecycleServices()
        : previous_(qorin::setLifecycleServices(this)), previousInit_(qorin::setBoardInitHighLevel(&recordInit))
    {
        current() = this;
    }
    ~FakeLifecycleServices() override
    {
        current() = nullptr;
        qorin::setBoardInitHighLevel(previousInit_);
        qorin::setLifecycleServices(previous_);
    }
    FakeLifecycleServices(const FakeLifecycleServices&) = delete;
    FakeLifecycleServices& operator=(const FakeLifecycleServices&) = delete;

    // Stands in for the board initialisation above the commands as well.
    static int recordInit(int board) { return current()->note("initBoardHighLevel", board); }
    int setDefaultConfig(int board) override
    {
        if (board == throwingBoard)
            throw std::runtime_error("default configuration failed");
        return note("setDefaultConfig", board);
    }

    void script(const std::string& operation, int board, int result)
    {
        std::lock_guard lock(mutex_);
        results_[operation + " " + std::to_string(board)] = result;
    }
    std::vector<std::string> calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    void clear()
    {
        std::lock_guard lock(mutex_);
        calls_.clear();
    }

    int throwingBoard = -1;

    // Records a call of a module the test stands in for beside these services; its scripted result.
    int note(const std::string& operation, int board, const std::string& more = {})
    {
        std::lock_guard lock(mutex_);
        const std::string key = operation + " " + std::to_string(board);
        calls_.push_back(key + more);
        const auto found = results_.find(key);
        return found != results_.end() ? found->second : 0;
    }

    // An LED updater's call (qn_testing::RecordingIdLed) as "UpdateIDLed <board> <colour>".
    QN_GCC12_FALSE_POSITIVE("-Wrestrict") // a literal prepended cannot overlap the new string
    int noteIdLed(int board, uint32_t colour) { return note("UpdateIDLed", board, " " + std::to_string(colour)); }
    QN_GCC12_FALSE_POSITIVE_END

private:
    static FakeLifecycleServices*& current()
    {
        static FakeLifecycleServices* installed = nullptr;
        return installed;
    }

    qorin::IfLifecycleServices* previous_;
    qorin::BoardInitFunction previousInit_;
    mutable std::mutex mutex_;
    std::map<std::string, int> results_;
    std::vector<std::string> calls_;
};

} // namespace qn_testing
