#pragma once

// Time bases for runs on simulated boards that a loaded machine cannot upset. The simulated
// acquisitions deliver the scans of the time their clock has moved; when the test moves that
// clock, a board never holds more than a step's scans at a release, however slow the machine,
// so no buffer overruns and no time limit is met that the real boards would not meet.

#include "qorin_api/sim/acq_sim/board/acq_system_sim.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/top_level_api/services/background/perform_data_acq.h"
#include "uni/api_support/monotonic_clock.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

namespace ai_check_sim {

// The simulated acquisitions' clock, moved by the test. Boards started while it is installed
// run on it.
class SteppedAcqClock {
public:
    void install() { acqSystem().setClock([now = now_] { return now->load(); }); }
    // Boards started afterwards run on the system's clock again.
    static void uninstall()
    {
        if (sim::QorinSystemSim::hasInstance())
            acqSystem().setClock({});
    }
    void advance(std::chrono::microseconds step) { *now_ += static_cast<uint64_t>(step.count()); }
    std::chrono::microseconds now() const { return std::chrono::microseconds(now_->load()); }

private:
    static acq_sim::AcqSystemSim& acqSystem()
    {
        return dynamic_cast<acq_sim::AcqSystemSim&>(sim::QorinSystemSim::instance()->getAcqSystem());
    }

    // Shared with the boards' time bases, which may outlive this clock.
    std::shared_ptr<std::atomic<uint64_t>> now_ {
        std::make_shared<std::atomic<uint64_t>>(uni::monotonicMicroseconds())};
};

// A synchronous run's time base: the run's acquisition driver and the simulated boards share one
// clock that moves only by the driver's pauses. Install it after the driver has started.
class SimulatedRunTime final : public IfDataAcqClock {
public:
    SimulatedRunTime()
    {
        clock_.install();
        previous_ = setDataAcqClock(this);
    }
    ~SimulatedRunTime() override
    {
        setDataAcqClock(previous_);
        SteppedAcqClock::uninstall();
    }
    SimulatedRunTime(const SimulatedRunTime&) = delete;
    SimulatedRunTime& operator=(const SimulatedRunTime&) = delete;

    std::chrono::steady_clock::time_point now() override { return std::chrono::steady_clock::time_point(clock_.now()); }
    void pause(uint32_t milliseconds) override { clock_.advance(std::chrono::milliseconds(milliseconds)); }

private:
    SteppedAcqClock clock_;
    IfDataAcqClock* previous_ = nullptr;
};

} // namespace ai_check_sim
