#pragma once

#include "qorin_api/top_level_api/start_stop_acq_backends/start_stop_acq_updaters.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qn_testing {

// The parameter updaters as the start and stop sequences see them, for their tests: records
// each call in order as (board, "StartCount") or (board, route id) and answers the scripted
// results. Installs itself while it exists.
class FakeStartStopUpdaters final : public qorin::IfStartStopUpdaters {
public:
    FakeStartStopUpdaters() : previous_(qorin::setStartStopUpdaters(this)) {}
    ~FakeStartStopUpdaters() override { qorin::setStartStopUpdaters(previous_); }
    FakeStartStopUpdaters(const FakeStartStopUpdaters&) = delete;
    FakeStartStopUpdaters& operator=(const FakeStartStopUpdaters&) = delete;

    int ParamUpdateAcqStartCount(int board) override
    {
        calls.emplace_back(board, "StartCount");
        return startCountResult;
    }
    int updateRegisters(int board, uint32_t routeId) override
    {
        calls.emplace_back(board, std::to_string(routeId));
        return routeResult;
    }

    int startCountResult = 0;
    int routeResult = 0;
    std::vector<std::pair<int, std::string>> calls;

private:
    qorin::IfStartStopUpdaters* previous_;
};

} // namespace qn_testing
