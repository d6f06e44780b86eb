#pragma once

// What --debugsim puts in place of the host facilities that change the machine: a developer
// running the service locally must not be re-addressed, re-timed or rebooted by a request
// from the network. Both print what they were asked to do and report success, the clock for a
// moment the system clock takes.

#include "uni/calendar_time.h"
#include "uni/command_runner.h"

#include <ostream>

namespace qorinet_sys {

class DryRunCommandRunner : public uni::IfCommandRunner {
public:
    explicit DryRunCommandRunner(std::ostream& out) : out_(out) {}
    uni::CommandResult run(const std::vector<std::string>& argv) override;

private:
    std::ostream& out_;
};

class DryRunClockAccess : public uni::IfSystemClockAccess {
public:
    explicit DryRunClockAccess(std::ostream& out) : out_(out) {}
    bool hasCapability(int32_t, int32_t) override { return true; }
    bool raiseCapability(int32_t, int32_t) override { return true; }
    bool dropCapability(int32_t, int32_t) override { return true; }
    bool setClock(int64_t seconds, int64_t microseconds) override;

private:
    std::ostream& out_;
};

} // namespace qorinet_sys
