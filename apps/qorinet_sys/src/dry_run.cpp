#include "dry_run.h"

namespace qorinet_sys {

uni::CommandResult DryRunCommandRunner::run(const std::vector<std::string>& argv)
{
    out_ << "dry run:";
    for (const std::string& argument : argv)
        out_ << ' ' << argument;
    out_ << std::endl;
    uni::CommandResult result;
    result.started = true;
    result.exitStatus = 0;
    return result;
}

bool DryRunClockAccess::setClock(int64_t seconds, int64_t microseconds)
{
    out_ << "dry run: set clock " << seconds << "s " << microseconds << "us" << std::endl;
    // The answer the system clock would give.
    return seconds >= 0 && seconds <= uni::kLatestSystemClockSecond;
}

} // namespace qorinet_sys
