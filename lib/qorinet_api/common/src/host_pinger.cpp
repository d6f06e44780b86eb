#include "qorinet_api/common/src/host_pinger.h"

namespace qorinet_api {

HostPinger::HostPinger(std::string address, std::shared_ptr<uni::IfCommandRunner> runner)
    : address_(std::move(address)), runner_(std::move(runner))
{
}

int HostPinger::isHostReachable()
{
    if (pingPath_.empty()) {
        uni::CommandResult which = runner_->run({"which", "ping"});
        if (which.succeeded()) {
            if (!which.output.empty() && which.output.back() == '\n')
                which.output.pop_back();
            pingPath_ = which.output;
        }
        if (pingPath_.empty())
            return -1;
    }
    // The address is one argument of its own: no shell ever reads it.
    const uni::CommandResult ping = runner_->run({pingPath_, "-c", "1", address_});
    if (!ping.started || ping.signalled)
        return -1;
    return ping.exitStatus == 0 ? 1 : 0;
}

} // namespace qorinet_api
