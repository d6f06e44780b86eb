#pragma once

#include "qorin_api/top_level_api/services/cmd_functions/board_reset_seam.h"
#include "qorin_api/top_level_api/services/cmd_functions/lifecycle_services.h"
#include "uni/gcc12_false_positive.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace qn_testing {

// Stands in for the modules behind the lifecycle commands (board initialisation, the board
// reset) while installed: scripted results per operation and board (0 by default), one board
// whose initialisation throws, and every call recorded as "<operation> <board>" (the reset as
// "ResetBoard <board> 0|1"); an LED updater may record beside them (`noteIdLed`).
// Boards may be opened on several threads at once.
class FakeLifecycleServices {
public:
    FakeLifecycleServices()
        : previousInit_(qorin::setBoardInitHighLevel(&recordInit)),
          previousReset_(qorin::board_reset::setResetBoard(&recordReset))
    {
        current() = this;
    }
    ~FakeLifecycleServices()
    {
        current() = nullptr;
        qorin::board_reset::setResetBoard(previousReset_);
        qorin::setBoardInitHighLevel(previousInit_);
    }
    FakeLifecycleServices(const FakeLifecycleServices&) = delete;
    FakeLifecycleServices& operator=(const FakeLifecycleServices&) = delete;

    static int recordInit(int board)
    {
        if (board == current()->throwingBoard)
            throw std::runtime_error("board initialisation failed");
        return current()->note("initBoardHighLevel", board);
    }
    static int recordReset(int board, bool clearOutADCByPass)
    {
        return current()->note("ResetBoard", board, clearOutADCByPass ? " 1" : " 0");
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

    qorin::BoardInitFunction previousInit_;
    qorin::board_reset::ResetBoardFunction previousReset_;
    mutable std::mutex mutex_;
    std::map<std::string, int> results_;
    std::vector<std::string> calls_;
};

} // namespace qn_testing
