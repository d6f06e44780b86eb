#pragma once

#include "uni/command_runner.h"

#include <memory>
#include <string>

namespace qorinet_api {

// Asks the ping program whether a client's address answers one echo request.
class HostPinger {
public:
    explicit HostPinger(std::string address,
                        std::shared_ptr<uni::IfCommandRunner> runner = std::make_shared<uni::SpawnCommandRunner>());

    // 1 answered, 0 did not answer, -1 no check possible (no ping, not started, killed).
    // Blocks until ping ends.
    int isHostReachable();

private:
    std::string address_;
    std::string pingPath_;  // found by the first check that could find it
    std::shared_ptr<uni::IfCommandRunner> runner_;
};

} // namespace qorinet_api
