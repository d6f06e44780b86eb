#pragma once

// Tells the operator whether qorinet-sys reaches qorinet-srv's local control port, over which
// the node's announce gets its identity: once when the link comes up, and once when it has not
// been reached for a while since the start or since it was lost, not on every try.

#include "node_server_ctrl_client.h"

#include <cstdint>
#include <optional>
#include <ostream>

namespace qorinet_sys {

class CtrlLinkWatch {
public:
    static constexpr uint64_t kUnreachedWarningUs = 10'000'000;

    CtrlLinkWatch(const NodeServerCtrlClient& client, std::ostream& err) : client_(client), err_(err) {}

    // After each connect of the main loop, with its result and the monotonic time.
    void connectTried(int result, uint64_t nowUs);

private:
    const NodeServerCtrlClient& client_;
    std::ostream& err_;
    bool up_ = false;
    std::optional<uint64_t> unreachedSinceUs_;
    bool warned_ = false;
};

} // namespace qorinet_sys
