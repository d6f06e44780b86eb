#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <atomic>

namespace qn_testing {

// Stands in for a board's timing updater (the timing updaters replace it): answers whether the
// board is in timing mode as the test sets it and counts the questions.
class FakeUpdateTiming : public param_update_timing::IfUpdateTiming {
public:
    explicit FakeUpdateTiming(bool timingMode = false) : timingMode(timingMode) {}

    bool isBoardInTimingMode(int) override
    {
        ++questions;
        return timingMode;
    }

    std::atomic<bool> timingMode;
    std::atomic<int> questions = 0;
};

} // namespace qn_testing
