#pragma once

// One daemon of a kind per port: a second one on the same port would claim to listen beside
// the first and serve nothing, or take a port the first one lost for a moment. Daemons on
// ports of their own (a test bench) do not meet.

#include "qorinet_api/common/src/program_paths.h"

#include <memory>
#include <string>

namespace uni {
class LockFileImpl;
}

namespace qorinet_api {

class SingleInstance {
public:
    // Takes the lock of the program's instance on the port, a file in the program's lock
    // directory (context.programName names both). Keep the object on the stack of main: a
    // daemonising parent leaves through exit, which must not release what its child goes on
    // holding.
    SingleInstance(const ProgramPathContext& context, int port);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process is the program's one instance.
    bool held() const;
    // True when another running process holds the lock: the start must be refused.
    bool refused() const;
    // What stands in the way, naming the running instance or the lock file; empty when held.
    const std::string& problem() const { return problem_; }
    // When held, but left behind by an instance that ended without removing it (killed or
    // crashed): names that process and the lock file taken over. Empty otherwise.
    const std::string& takeOver() const { return takeOver_; }
    // After daemonising: the lock file names the child as the running instance.
    void recordOwner();

private:
    std::unique_ptr<uni::LockFileImpl> lock_;
    bool refused_ = false;
    std::string problem_;
    std::string takeOver_;
};

} // namespace qorinet_api
